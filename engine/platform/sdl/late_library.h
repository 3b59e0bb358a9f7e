// LateLibrary: a shared library opened the first time it is needed instead of at the program's
// start. SDL2_mixer and SDL2_ttf bring about 40 libraries of their own (synthesisers, codecs,
// GLib, HarfBuzz); linked, they would be loaded and relocated by every run, headless ones too.
#pragma once

#include <initializer_list>
#include <string>

namespace engine::sdl {

/// A library opened once by the first of its names that loads (dlopen), its functions bound.
class LateLibrary {
public:
    /// Opens the first of `names` that loads; `what` names it in messages ("SDL2_mixer").
    LateLibrary(const char* what, std::initializer_list<const char*> names);
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    /// Sets `out` to the library's function `symbol`; false (and the library counted as
    /// unusable) when it is missing.
    template <typename F>
    bool Bind(const char* symbol, F*& out) {
        out = reinterpret_cast<F*>(Find(symbol));
        return out != nullptr;
    }
    /// True when the library opened and every Bind so far found its function.
    bool ok() const { return handle_ != nullptr && problem_.empty(); }
    /// Why it is not usable, said once as one error line by the caller; "" when ok.
    const std::string& problem() const { return problem_; }

private:
    void* Find(const char* symbol);

    const char* what_;
    void* handle_ = nullptr; // kept open for the rest of the run
    std::string problem_;
};

} // namespace engine::sdl
