#include "engine/anim/animation_clip_loader.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {

namespace {

using Json = nlohmann::json;

// The clip's name when the file gives none: the file name without folders and extension.
std::string StemOf(std::string_view fileName) {
    auto slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    auto dot = fileName.find('.');
    return std::string(fileName.substr(0, dot));
}

bool ReadTrack(const Json& j, AnimationTrack& track, std::string& err) {
    if (!j.is_object())
        return err = "expected an object", false;
    if (auto it = j.find("path"); it != j.end()) {
        if (!it->is_string())
            return err = "\"path\": expected a text", false;
        track.path = it->get<std::string>();
    }
    auto prop = j.find("property");
    if (prop == j.end() || !prop->is_string())
        return err = "\"property\": expected \"position\", \"rotation\" or \"scale\"", false;
    const std::string p = prop->get<std::string>();
    if (p == "position") {
        track.property = TrackProperty::Position;
    } else if (p == "rotation") {
        track.property = TrackProperty::Rotation;
    } else if (p == "scale") {
        track.property = TrackProperty::Scale;
    } else {
        return err = "\"property\": \"" + p + "\" is none of position, rotation, scale", false;
    }
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty())
        return err = "\"keys\": expected a list of at least one [time, x, y, z]", false;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const Json& k = (*keys)[i];
        const std::string where = "keys[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() != 4)
            return err = where + ": expected [time, x, y, z]", false;
        float v[4];
        for (int c = 0; c < 4; ++c) {
            if (!k[c].is_number())
                return err = where + ": expected numbers", false;
            v[c] = k[c].get<float>();
        }
        if (v[0] < 0.0f)
            return err = where + ": negative time", false;
        if (!track.times.empty() && v[0] < track.times.back())
            return err = where + ": time goes backwards (keys must be sorted by time)", false;
        track.times.push_back(v[0]);
        const glm::vec3 value(v[1], v[2], v[3]);
        if (track.property == TrackProperty::Rotation) {
            track.rotations.push_back(EulerToQuat(value));
        } else {
            track.vectors.push_back(value);
        }
    }
    return true;
}

bool ReadClip(const Json& j, AnimationClip& clip, std::string& err) {
    if (!j.is_object())
        return err = "expected an object at the top", false;
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string())
            return err = "\"name\": expected a text", false;
        clip.name = it->get<std::string>();
    }
    if (auto it = j.find("loop"); it != j.end()) {
        if (!it->is_boolean())
            return err = "\"loop\": expected true or false", false;
        clip.loop = it->get<bool>();
    }
    auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array())
        return err = "\"tracks\": expected a list of tracks", false;
    float lastKey = 0.0f;
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        AnimationTrack track;
        if (!ReadTrack((*tracks)[i], track, err)) {
            err = "tracks[" + std::to_string(i) + "]: " + err;
            return false;
        }
        lastKey = std::max(lastKey, track.times.back());
        clip.tracks.push_back(std::move(track));
    }
    // Without a length the clip lasts until its last key.
    clip.length = lastKey;
    if (auto it = j.find("length"); it != j.end()) {
        if (!it->is_number() || it->get<float>() < 0.0f)
            return err = "\"length\": expected seconds (0 or more)", false;
        clip.length = it->get<float>();
    }
    return true;
}

} // namespace

std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text,
                                                  std::string_view fileName) {
    Json j;
    try {
        j = Json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line L, column C: ...".
        std::string_view what = e.what();
        if (auto p = what.find("] "); p != std::string_view::npos)
            what.remove_prefix(p + 2);
        Log::Error("{}: bad animation clip: {}", fileName, what);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = StemOf(fileName);
    std::string err;
    if (!ReadClip(j, *clip, err)) {
        Log::Error("{}: bad animation clip: {}", fileName, err);
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AnimationClip> LoadAnimationClipFile(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        Log::Error("{}: cannot open the animation clip file", filePath);
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseAnimationClip(text.str(), filePath);
}

} // namespace engine
