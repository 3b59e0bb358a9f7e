/*
 * Opens the font for the UI text, trying the game's own file first and then the system candidates
 * in order. OpenUiFont drives the search, OpenOne tries a single file, and FontFileProblem looks
 * at a file that failed in order to word the log message. An empty problem text is the signal
 * between them that the file could not be opened at all. SDL2_ttf must already be initialised when
 * a font is opened.
 */
#include "engine/render/gl/font_open.h"

#include "engine/render/gl/font_api.h"

#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine::gl {

namespace {

// The first four bytes of the files FreeType reads as TrueType or OpenType (a collection too).
bool HasFontSignature(const unsigned char (&head)[4]) {
    static constexpr std::array<std::array<unsigned char, 4>, 5> kSignatures{
        {{0x00, 0x01, 0x00, 0x00},
         {'O', 'T', 'T', 'O'},
         {'t', 'r', 'u', 'e'},
         {'t', 'y', 'p', '1'},
         {'t', 't', 'c', 'f'}}};
    for (const auto& s : kSignatures)
        if (std::memcmp(head, s.data(), 4) == 0)
            return true;
    return false;
}

// Opens one file; on failure `problem` says why (empty when the file is not there at all).
TTF_Font* OpenOne(const std::string& path, int pixelSize, std::string& problem) {
    problem.clear();
    const TtfApi* ttf = Ttf();
    if (!ttf) {
        problem = "SDL2_ttf could not be loaded";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
        return nullptr;
    TTF_Font* font = ttf->OpenFontRW(rw, 1, pixelSize); // closes rw, also on failure
    // The error text is copied into a std::string before the call, so the SDL calls made inside
    // FontFileProblem cannot overwrite it.
    if (!font)
        problem = FontFileProblem(path, TTF_GetError());
    return font;
}

} // namespace

// Reopens the file, because the failed load has already closed its stream, and goes from the
// plainest cause to the least: cannot be opened, empty, wrong signature, and by elimination
// damaged tables.
std::string FontFileProblem(const std::string& path, const std::string& ttfError) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw)
        return std::string("it cannot be opened (") + SDL_GetError() + ")";
    const Sint64 size = SDL_RWsize(rw);
    unsigned char head[4] = {};
    const std::size_t got = SDL_RWread(rw, head, 1, sizeof head);
    SDL_RWclose(rw);
    // Tested before the signature, as an empty file would also give a short read and be called a
    // non-font.
    if (size == 0)
        return "it is empty";
    if (got < sizeof head || !HasFontSignature(head))
        return "it is not a TrueType or OpenType font";
    return "its tables are damaged (" + ttfError + ")";
}

// On success `path` names the file in use and the caller owns the font; on failure it is empty and
// the result null. A shipped font that fails costs only a warning, while an error is logged once
// no candidate opens.
TTF_Font* OpenUiFont(const std::string& shipped, const std::vector<std::string>& system,
                     int pixelSize, std::string& path) {
    path.clear();
    std::string problem;
    if (!shipped.empty()) {
        if (TTF_Font* font = OpenOne(shipped, pixelSize, problem)) {
            path = shipped;
            return font;
        }
        if (problem.empty())
            Log::Warning("render: the game's font \"{}\" was not found; trying the system's",
                         shipped);
        else
            Log::Warning("render: the game's font \"{}\" is damaged: {}; trying the system's",
                         shipped, problem);
    }
    std::string damaged, damage; // the first system file that is there but unreadable
    for (const std::string& candidate : system) {
        // The error_code overload does not throw, so a candidate that cannot be examined is simply
        // skipped.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate, ec))
            continue;
        if (TTF_Font* font = OpenOne(candidate, pixelSize, problem)) {
            if (!damaged.empty())
                Log::Warning("render: the font \"{}\" is damaged: {}; using \"{}\"", damaged,
                             damage, candidate);
            path = candidate;
            return font;
        }
        // Only the first failure is kept, to be logged once the search ends. The file is known to
        // exist here, so an empty problem means it could not be opened, for instance for lack of
        // permission.
        if (damaged.empty()) {
            damaged = candidate;
            damage = problem.empty() ? "it cannot be opened" : problem;
        }
    }
    if (!damaged.empty())
        Log::Error("render: the font \"{}\" is damaged: {}; text is not drawn (reinstall "
                   "fonts-dejavu-core)",
                   damaged, damage);
    else
        Log::Error("render: DejaVu Sans was not found in the standard font folders; text is not "
                   "drawn (install fonts-dejavu-core)");
    return nullptr;
}

} // namespace engine::gl
