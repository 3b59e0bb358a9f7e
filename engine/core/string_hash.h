// StringHash: transparent string hashing, so that maps keyed by std::string look up a
// std::string_view without allocating.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace engine {

/// Transparent string hashing, so lookups by string_view allocate nothing.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

} // namespace engine
