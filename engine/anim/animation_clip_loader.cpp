/*
 * Turns the text of a clip file into a filled AnimationClip, or into null after an error line.
 * LoadAnimationClipFile reads the file and hands its text to ParseAnimationClip, which parses the
 * JSON, names the clip after the file and lets a ClipReader fill in the rest. In the reader the
 * first failed check stores its message and returns false, and the callers pass that false
 * straight up, so a half-filled clip is never returned.
 */
#include "engine/anim/animation_clip_loader.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/file_reader.h"
#include "engine/reflect/json_number.h"
#include "engine/reflect/json_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace engine {

namespace {

using Json = nlohmann::json;

// Longer than any gun's motion by far; a longer clip (1e30 s) would never end.
constexpr float kMaxClipSeconds = 3600.0f;

// The clip's name when the file gives none: the file name without folders and extension.
std::string StemOf(std::string_view fileName) {
    auto slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    // Cuts at the first dot, not the last, so that the double extension goes as a whole:
    // "guns/fire.anim.json" gives "fire". Without a dot, `dot` is npos and substr keeps the full
    // name.
    auto dot = fileName.find('.');
    return std::string(fileName.substr(0, dot));
}

// Reads a clip from a parsed document; errors are "file:line:column: reason".
class ClipReader {
public:
    // Keeps a reference, so the document must outlive the reader.
    explicit ClipReader(const JsonDocument& doc) : doc_(doc) {}

    bool Read(AnimationClip& clip) {
        const Json& j = doc_.root;
        if (!j.is_object())
            return Fail("", "expected an object at the top");
        // Unknown keys are refused rather than skipped, so a misspelt "lenght" is reported instead
        // of silently leaving the default length.
        if (!KnownKeys(j, "", {"name", "length", "loop", "tracks"}))
            return false;
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string())
                return Fail("/name", "\"name\": expected a text");
            clip.name = it->get<std::string>();
        }
        if (auto it = j.find("loop"); it != j.end()) {
            if (!it->is_boolean())
                return Fail("/loop", "\"loop\": expected true or false");
            clip.loop = it->get<bool>();
        }
        auto tracks = j.find("tracks");
        // A missing member has no position of its own, so the error then points at the enclosing
        // object; a member of the wrong type is reported at its own place. ReadTrack does the same
        // for "property" and "keys".
        if (tracks == j.end() || !tracks->is_array())
            return Fail(tracks == j.end() ? "" : "/tracks",
                        "\"tracks\": expected a list of tracks");
        float lastKey = 0.0f;
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            AnimationTrack track;
            if (!ReadTrack((*tracks)[i], "/tracks/" + std::to_string(i),
                           "tracks[" + std::to_string(i) + "]", track))
                return false;
            // back() needs at least one key, which ReadTrack guarantees by refusing an empty list.
            // Tracks ending at 0.4 and 0.9 give 0.9; an empty track list leaves 0.
            lastKey = std::max(lastKey, track.times.back());
            clip.tracks.push_back(std::move(track));
        }
        // Without a length the clip lasts until its last key.
        clip.length = lastKey;
        // A given length wins over the last key. If shorter, playback never gets to the later
        // keys; if longer, the last pose is held until the length has passed.
        if (auto it = j.find("length"); it != j.end()) {
            float length = 0.0f;
            if (!Seconds(*it, "/length", "\"length\"", length))
                return false;
            clip.length = length;
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    // Returns false in every case, so a check can record its error and leave in one statement. A
    // second call would overwrite the first message. `atKey` picks the position of the member's
    // name instead of its value.
    bool Fail(const std::string& pointer, const std::string& reason, bool atKey = false) {
        error_ = FormatFileError(doc_.file, atKey ? doc_.KeyPosOf(pointer) : doc_.PosOf(pointer),
                                 reason);
        return false;
    }

    bool KnownKeys(const Json& j, const std::string& pointer,
                   std::initializer_list<std::string_view> known) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) != known.end())
                continue;
            std::string list;
            for (std::string_view k : known)
                list += (list.empty() ? "" : ", ") + std::string(k);
            std::string member = pointer;
            AppendPointerToken(member, it.key());
            // The name itself is what is wrong here, so the error points at the key.
            return Fail(member, "unknown key \"" + it.key() + "\" (known: " + list + ")", true);
        }
        return true;
    }

    // A time in seconds, 0 to kMaxClipSeconds.
    bool Seconds(const Json& j, const std::string& pointer, const std::string& what, float& out) {
        std::string err;
        // The conversion must come first, because the range test reads the `out` it fills. Both
        // bounds are allowed: 0 and 3600 pass, -0.1 does not. On failure `out` may already hold
        // the refused value, so callers must not use it.
        if (!JsonToFloat(j, out, err) || out < 0.0f || out > kMaxClipSeconds)
            return Fail(pointer, what + ": expected seconds from 0 to " +
                                     std::to_string(static_cast<int>(kMaxClipSeconds)));
        return true;
    }

    // Appends to `track`, which must come in empty. `pointer` locates the error in the document,
    // while `where` is the readable form used in the message, such as "tracks[2]". The property
    // has to be known before the keys are read, since it decides which value list they go to.
    bool ReadTrack(const Json& j, const std::string& pointer, const std::string& where,
                   AnimationTrack& track) {
        if (!j.is_object())
            return Fail(pointer, where + ": expected an object");
        if (!KnownKeys(j, pointer, {"path", "property", "keys"}))
            return false;
        if (auto it = j.find("path"); it != j.end()) {
            if (!it->is_string())
                return Fail(pointer + "/path", where + ": \"path\": expected a text");
            track.path = it->get<std::string>();
        }
        auto prop = j.find("property");
        if (prop == j.end() || !prop->is_string())
            return Fail(prop == j.end() ? pointer : pointer + "/property",
                        where + ": \"property\": expected \"position\", \"rotation\" or \"scale\"");
        const std::string p = prop->get<std::string>();
        if (p == "position") {
            track.property = TrackProperty::Position;
        } else if (p == "rotation") {
            track.property = TrackProperty::Rotation;
        } else if (p == "scale") {
            track.property = TrackProperty::Scale;
        } else {
            return Fail(pointer + "/property", where + ": \"property\": \"" + p +
                                                   "\" is none of position, rotation, scale");
        }
        auto keys = j.find("keys");
        // At least one key is required: Read takes the last time of each track, and the samplers
        // take the first and last.
        if (keys == j.end() || !keys->is_array() || keys->empty())
            return Fail(keys == j.end() ? pointer : pointer + "/keys",
                        where + ": \"keys\": expected a list of at least one [time, x, y, z]");
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const Json& k = (*keys)[i];
            const std::string at = pointer + "/keys/" + std::to_string(i);
            const std::string key = where + ": keys[" + std::to_string(i) + "]";
            if (!k.is_array() || k.size() != 4)
                return Fail(at, key + ": expected [time, x, y, z]");
            float v[4];
            for (std::size_t c = 0; c < 4; ++c) {
                std::string err;
                if (!k[c].is_number())
                    return Fail(at + "/" + std::to_string(c), key + ": expected numbers");
                // Seconds has already stored its own error for the time, so that case returns
                // false directly; another Fail would replace the message. The other three numbers
                // have no range limit, and their error text comes from JsonToFloat.
                if (c == 0 ? !Seconds(k[c], at + "/0", key + ": time", v[0])
                           : !JsonToFloat(k[c], v[c], err))
                    return c == 0 ? false : Fail(at + "/" + std::to_string(c), key + ": " + err);
            }
            // The samplers' binary search relies on this order. Equal times pass and make the
            // value jump: 0, 1, 1, 2 is accepted, 0, 2, 1 is refused.
            if (!track.times.empty() && v[0] < track.times.back())
                return Fail(at, key + ": time goes backwards (keys must be sorted by time)");
            track.times.push_back(v[0]);
            const glm::vec3 value(v[1], v[2], v[3]);
            // Rotation keys are written as three Euler angles and stored as quaternions, ready for
            // slerp. Just one of the two lists is filled, and it stays as long as `times`.
            if (track.property == TrackProperty::Rotation) {
                track.rotations.push_back(EulerToQuat(value));
            } else {
                track.vectors.push_back(value);
            }
        }
        return true;
    }

    const JsonDocument& doc_;
    std::string error_;
};

} // namespace

std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text,
                                                  std::string_view fileName) {
    // The scene files' reader: comments, positions, and duplicate keys refused.
    JsonDocument doc;
    std::string err;
    if (!ParseJsonWithComments(text, fileName, doc, err)) {
        Log::Error("bad animation clip: {}", err);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    // Set before Read, so that a "name" in the file replaces it.
    clip->name = StemOf(fileName);
    ClipReader reader(doc);
    if (!reader.Read(*clip)) {
        Log::Error("bad animation clip: {}", reader.error());
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AnimationClip> LoadAnimationClipFile(const std::string& filePath) {
    std::string text;
    if (!Files().Read(filePath, text)) {
        // Asked only after the read has failed, to put a reason in the log; an empty answer falls
        // back to a general wording.
        const std::string problem = ReadFileProblem(filePath);
        Log::Error("{}: cannot read the animation clip file ({})", filePath,
                   problem.empty() ? "missing or unreadable" : problem);
        return nullptr;
    }
    return ParseAnimationClip(text, filePath);
}

} // namespace engine
