/*
 * Turns platform values into names, sorts phones from the rest and joins path pieces; these are
 * free functions that keep no state.
 */
#include "engine/platform/platform_services.h"

namespace engine {

std::string_view RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::LinuxPlayer:
        return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer:
        return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer:
        return "OSXPlayer";
    case RuntimePlatform::Android:
        return "Android";
    case RuntimePlatform::IPhonePlayer:
        return "IPhonePlayer";
    case RuntimePlatform::Headless:
        return "Headless";
    }
    // Reached just for a value outside the enum; with no default label, a compiler can warn about
    // an enumerator the switch lacks.
    return "Unknown";
}

bool IsMobilePlatform(RuntimePlatform platform) {
    return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

std::string PathCombine(std::string_view a, std::string_view b) {
    if (a.empty())
        return std::string(b);
    if (b.empty())
        return std::string(a);
    auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    // Stops at one character so that the root "/" survives: "/" and "x" give "/x", while "data//"
    // and "/x" give "data/x".
    while (a.size() > 1 && isSeparator(a.back()))
        a.remove_suffix(1);
    while (!b.empty() && isSeparator(b.front()))
        b.remove_prefix(1);
    std::string out;
    out.reserve(a.size() + 1 + b.size());
    out.append(a);
    // After the trimming, a separator is left here just when the first part was a lone one.
    if (!isSeparator(out.back()))
        out.push_back('/');
    out.append(b);
    return out;
}

} // namespace engine
