// Resource: the base of assets loaded by path (sprites, sounds, clips).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

/// An asset loaded by resource path ("Texture/FireButtonOn"); shared and immutable once loaded.
class Resource : public std::enable_shared_from_this<Resource> {
public:
    virtual ~Resource() = default;
    /// The path it was loaded by.
    const std::string& path() const { return path_; }
    /// Set once by the loader.
    void SetPath(std::string path) { path_ = std::move(path); }
    /// Bytes it takes (or will take) once decoded, as the resource cache counts them against
    /// its budget; 0 for small assets that are not counted.
    virtual std::size_t DecodedBytes() const { return 0; }

private:
    std::string path_;
};

} // namespace engine
