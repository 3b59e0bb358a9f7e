// The window state file: see window_state.h.
#include "app/window_state.h"

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/reflect/field_codec.h"

#include <filesystem>
#include <system_error>

namespace app {

namespace {

// Far beyond any desktop, so a damaged number cannot ask for a window of a billion pixels.
constexpr int kLimit = 1 << 16;

// Leaves `out` alone on failure. The range is checked while the value is still a long long, so
// 70000 is refused (the limit is 65536) before the narrowing cast; 80.0 is refused too, being
// stored as a float.
bool ReadInt(const engine::Json& j, const char* key, int low, int& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer())
        return false;
    const auto v = it->get<long long>();
    if (v < low || v > kLimit)
        return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

// Fills a local state and copies it to `out` only once every field has passed, so a false return
// never leaves the caller with half a window.
bool ReadWindowState(const std::string& path, WindowState& out) {
    std::string text;
    if (!engine::ReadWholeFile(path, text, 64 << 10)) {
        if (const std::string problem = engine::ReadFileProblem(path, 64 << 10); !problem.empty())
            engine::Log::Warning("gunstand: the window state {} {}; the window opens as asked",
                                 path, problem);
        return false;
    }
    // With exceptions off, malformed text gives a discarded value; that is not an object, so it
    // ends in the damaged branch below. Comments in the file are accepted.
    const engine::Json j = engine::Json::parse(text, nullptr, false, true);
    WindowState s;
    const auto fullscreen = j.is_object() ? j.find("fullscreen") : j.end();
    // One bad field rejects the whole file. Positions may be negative, as on a monitor left of the
    // main one, but a width of 63 fails.
    if (!j.is_object() || !ReadInt(j, "x", -kLimit, s.x) || !ReadInt(j, "y", -kLimit, s.y) ||
        !ReadInt(j, "width", 64, s.width) || !ReadInt(j, "height", 64, s.height) ||
        fullscreen == j.end() || !fullscreen->is_boolean()) {
        engine::Log::Warning("gunstand: the window state {} is damaged; the window opens as asked "
                             "and the file is written again at the end of the run",
                             path);
        return false;
    }
    s.fullscreen = fullscreen->get<bool>();
    out = s;
    return true;
}

bool WriteWindowState(const std::string& path, const WindowState& state) {
    const engine::Json j = {{"x", state.x},
                            {"y", state.y},
                            {"width", state.width},
                            {"height", state.height},
                            {"fullscreen", state.fullscreen}};
    std::error_code ec;
    // `ec` keeps this from throwing and is not checked: a bare file name has an empty parent, and
    // the write below reports its own failure.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error;
    if (engine::WriteFileAtomically(path, j.dump(2) + "\n", &error))
        return true;
    engine::Log::Warning("gunstand: the window state was not saved ({}); the next start opens "
                         "the window as asked",
                         error);
    return false;
}

} // namespace app
