/*
 * Turns the consent settings' JSON text into a ConsentConfig. Read fetches the text and hands it
 * to Parse, which walks the top-level keys and passes each known one except the region to a reader
 * for its kind. A bad key is logged and makes the result false, but the keys after it are still
 * read. A fault of the whole file, or of the region, sets inEEA, so that doubt leads to asking the
 * player.
 */
#include "sdk/consent/consent_config.h"

#include "engine/core/log.h"
#include "engine/platform/file_reader.h"
#include "engine/reflect/json_reader.h"

#include <cmath>

namespace sdk {

namespace {

// The message in ReadSeconds spells this limit out as 3600, so the two must change together.
constexpr double kMaxSeconds = 3600.0;

// This reader and the two below write `out` only when the value is good, so after an error the
// default already in it stands. Parse calls them only with a key it has just met in the root, so
// the lookup finds a value.
bool ReadBool(const engine::JsonDocument& doc, const char* key, bool& out) {
    const auto& v = doc.root[key];
    if (!v.is_boolean()) {
        engine::Log::Error(engine::FormatFileError(doc.file, doc.PosOf(std::string("/") + key),
                                                   std::string(key) + " must be true or false"));
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool ReadText(const engine::JsonDocument& doc, const char* key, std::string& out) {
    const auto& v = doc.root[key];
    if (!v.is_string()) {
        engine::Log::Error(engine::FormatFileError(doc.file, doc.PosOf(std::string("/") + key),
                                                   std::string(key) + " must be a text"));
        return false;
    }
    out = v.get<std::string>();
    return true;
}

bool ReadSeconds(const engine::JsonDocument& doc, const char* key, double& out) {
    const auto& v = doc.root[key];
    // Anything but a number becomes -1, which the range check refuses, so one message covers both
    // faults: a quoted "2" and -3 fail, while 0 and 3600 pass. NaN compares false with both
    // bounds, so it takes the isfinite test to refuse it.
    const double s = v.is_number() ? v.get<double>() : -1.0;
    if (!std::isfinite(s) || s < 0.0 || s > kMaxSeconds) {
        engine::Log::Error(engine::FormatFileError(
            doc.file, doc.PosOf(std::string("/") + key),
            std::string(key) + " must be a number of seconds from 0 to 3600"));
        return false;
    }
    out = s;
    return true;
}

} // namespace

bool ConsentConfig::Read(const std::string& path, ConsentConfig& out) {
    std::string text;
    if (!engine::Files().Read(path, text)) {
        // Fails closed: without its settings the module cannot know the player needs no asking.
        engine::Log::Error("consent: cannot read \"{}\" — consent is taken to be required (the "
                           "player is asked, and nothing personalised is requested until then)",
                           path);
        out.inEEA = true;
        return false;
    }
    return Parse(text, path, out);
}

// `out` is filled in place and not reset first: keys absent from the text keep what the caller
// passed in.
bool ConsentConfig::Parse(const std::string& text, const std::string& file, ConsentConfig& out) {
    engine::JsonDocument doc;
    std::string error;
    // A file that cannot be read as a whole fails closed, as a missing one does.
    if (!engine::ParseJsonWithComments(text, file, doc, error)) {
        engine::Log::Error(error + " — consent is taken to be required");
        out.inEEA = true;
        return false;
    }
    if (!doc.root.is_object()) {
        engine::Log::Error(engine::FormatFileError(
            file, doc.PosOf(""), "must be an object — consent is taken to be required"));
        out.inEEA = true;
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : doc.root.items()) {
        const std::string k = key;
        if (k == "region") {
            // A region that cannot be read is the one where consent is required.
            std::string region;
            const bool read = value.is_string();
            if (read)
                region = value.get<std::string>();
            // The match is exact, so "eea" takes the error branch, as does a value that is not a
            // text, which leaves `region` empty. `read` only picks the wording of the error.
            if (region == "EEA" || region == "outside") {
                out.inEEA = region == "EEA";
            } else {
                engine::Log::Error(engine::FormatFileError(
                    file, doc.PosOf("/region"),
                    std::string(read ? "region must be \"EEA\" or \"outside\""
                                     : "region must be a text, \"EEA\" or \"outside\"") +
                        " — consent is taken to be required"));
                out.inEEA = true;
                ok = false;
            }
        } else if (k == "deviceId") {
            // The reader stands before `&& ok` so that it runs even after an earlier error; the
            // other way round, one bad key would leave the later ones unread.
            ok = ReadText(doc, "deviceId", out.deviceId) && ok;
        } else if (k == "testDeviceId") {
            ok = ReadText(doc, "testDeviceId", out.testDeviceId) && ok;
        } else if (k == "formAvailable") {
            ok = ReadBool(doc, "formAvailable", out.formAvailable) && ok;
        } else if (k == "updateSeconds") {
            ok = ReadSeconds(doc, "updateSeconds", out.updateSeconds) && ok;
        } else if (k == "loadSeconds") {
            ok = ReadSeconds(doc, "loadSeconds", out.loadSeconds) && ok;
        } else if (k == "updateError") {
            ok = ReadText(doc, "updateError", out.updateError) && ok;
        } else if (k == "loadError") {
            ok = ReadText(doc, "loadError", out.loadError) && ok;
        } else if (k == "showError") {
            ok = ReadText(doc, "showError", out.showError) && ok;
        } else if (k == "callbacksOffMainThread") {
            ok = ReadBool(doc, "callbacksOffMainThread", out.callbacksOffMainThread) && ok;
        } else {
            // This name comes from the file and may itself hold a slash, the separator in a JSON
            // pointer, so it is not simply prefixed with one as the known keys are.
            std::string pointer;
            engine::AppendPointerToken(pointer, k);
            engine::Log::Error(engine::FormatFileError(
                file, doc.KeyPosOf(pointer),
                "unknown key \"" + k +
                    "\" (keys: region, deviceId, testDeviceId, formAvailable, updateSeconds, "
                    "loadSeconds, updateError, loadError, showError, callbacksOffMainThread)"));
            ok = false;
        }
    }
    return ok;
}

} // namespace sdk
