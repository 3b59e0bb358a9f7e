/*
 * Turns commented JSON text into an AdsConfig, starting from the built-in defaults and overwriting
 * them key by key. ParseAdsConfig hands one Reader to the section readers, so they all share one
 * error text and one optional list of key faults. Sections come first, then the build is chosen
 * and its ids are read. The caller's configuration is replaced only when no fault of the whole
 * file was found.
 */
#include "sdk/base/ads_config.h"

#include "engine/platform/file_reader.h"
#include "engine/reflect/json_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace sdk {

namespace {

using Json = nlohmann::json;

// The longest text a setting may hold, and the longest a house ad shows in a line.
constexpr std::size_t kMaxText = 2048;
// Both limits are compared with std::string::size(), which counts bytes, so an accented letter in
// UTF-8 uses two of them.
constexpr std::size_t kMaxLine = 120;

// Reads members of one object. A fault of the file's shape is remembered, the first with its
// position, and fails the file. A fault of one value or key (of the wrong kind, out of its
// domain, unknown) goes to `keyErrors` when the caller collects them: that key keeps its
// built-in default and the rest of the file stands; otherwise it fails the file too.
class Reader {
public:
    // Keeps references, so the document and the error text must outlive the Reader. The error text
    // must be empty at the start, since ok() judges by it alone.
    Reader(const engine::JsonDocument& doc, std::string& error, std::vector<std::string>* keyErrors)
        : doc_(doc), error_(error), keyErrors_(keyErrors) {}

    // Returns false in every case so that callers can report and leave in one statement. Later
    // faults are dropped once the text is set, but reading may go on.
    bool Fail(const std::string& pointer, std::string_view reason, bool atKey = false) {
        if (error_.empty())
            error_ = doc_.Where(pointer, atKey) + ": " + std::string(reason);
        return false;
    }
    bool Bad(const std::string& pointer, std::string_view reason, bool atKey = false) {
        return Said(pointer, std::string(reason) + "; it keeps its built-in default", atKey);
    }
    // A fault of one key whose `line` says itself what becomes of the key.
    bool Said(const std::string& pointer, std::string_view line, bool atKey = false) {
        // Without a list the fault lands in the error text and ok() turns false. With one, ok() is
        // unaffected and each fault is kept, not just the first.
        if (!keyErrors_)
            return Fail(pointer, line, atKey);
        keyErrors_->push_back(doc_.Where(pointer, atKey) + ": " + std::string(line));
        return false;
    }
    bool ok() const { return error_.empty(); }

    // Every key of `object` must be one of `known`.
    void Known(const Json& object, const std::string& pointer,
               std::initializer_list<std::string_view> known) {
        // Anything but an object passes silently here; reporting the wrong shape is left to the
        // caller. A house ad given as a number, for example, is reported for its lack of a title.
        if (!object.is_object())
            return;
        for (const auto& [key, value] : object.items()) {
            if (std::find(known.begin(), known.end(), key) != known.end())
                continue;
            std::string list;
            for (std::string_view k : known)
                list += (list.empty() ? "" : ", ") + std::string(k);
            Bad(Child(pointer, key), "unknown key \"" + key + "\" (keys: " + list + ")", true);
        }
    }

    // Null means the key is absent or `object` is not an object, and the readers below take both
    // as not given. A key written with the JSON value null is present, so it goes on to the type
    // check and is reported.
    const Json* Member(const Json& object, const std::string& /*pointer*/, std::string_view key) {
        if (!object.is_object())
            return nullptr;
        auto it = object.find(std::string(key));
        return it == object.end() ? nullptr : &*it;
    }
    // Takes the pointer by value, so the token is added to a copy and the caller can go on using
    // its own path for the next key.
    static std::string Child(std::string pointer, std::string_view key) {
        engine::AppendPointerToken(pointer, key);
        return pointer;
    }

    void Number(const Json& object, const std::string& pointer, std::string_view key, double& out,
                double min, double max) {
        const Json* v = Member(object, pointer, key);
        if (!v)
            return;
        const std::string at = Child(pointer, key);
        if (!v->is_number()) {
            Bad(at, fmt::format("{} must be a number", key));
            return;
        }
        const double d = v->get<double>();
        // Both bounds are allowed: a fillRate of 1.0 is taken, while 1.2 is reported and `out`
        // keeps its value. The finite test is needed because NaN compares false with both bounds
        // and would slip through.
        if (!std::isfinite(d) || d < min || d > max) {
            Bad(at, fmt::format("{} must be from {} to {}", key, min, max));
            return;
        }
        out = d;
    }
    void Flag(const Json& object, const std::string& pointer, std::string_view key, bool& out) {
        const Json* v = Member(object, pointer, key);
        if (!v)
            return;
        if (!v->is_boolean()) {
            Bad(Child(pointer, key), fmt::format("{} must be true or false", key));
            return;
        }
        out = v->get<bool>();
    }
    // True when `key` was there and read into `out`.
    bool Text(const Json& object, const std::string& pointer, std::string_view key,
              std::string& out, std::size_t maxLength = kMaxText) {
        const Json* v = Member(object, pointer, key);
        // An absent key gives false without a report, the same result as a faulty one; in both
        // cases `out` is untouched.
        if (!v)
            return false;
        if (!v->is_string())
            return Bad(Child(pointer, key), fmt::format("{} must be a text", key));
        // A title of a megabyte cost gigabytes once laid out; no setting here needs more.
        if (v->get_ref<const std::string&>().size() > maxLength)
            return Bad(Child(pointer, key),
                       fmt::format("{} must be at most {} characters", key, maxLength));
        out = v->get<std::string>();
        return true;
    }
    // A text that must say something (a unit id, a game id).
    void NonEmptyText(const Json& object, const std::string& pointer, std::string_view key,
                      std::string& out) {
        // Read into a local first, so that an empty text is refused before it can overwrite the
        // default in `out`.
        std::string read;
        if (!Text(object, pointer, key, read))
            return;
        if (read.empty()) {
            Bad(Child(pointer, key), fmt::format("{} must not be empty", key));
            return;
        }
        out = std::move(read);
    }
    // Accepts values the JSON library holds as integers, so 3 passes and 3.0 is refused. `Int` is
    // deduced from both `out` and `min`, which is why a caller passing a minimum must give it the
    // field's exact type.
    template <typename Int>
    void Integer(const Json& object, const std::string& pointer, std::string_view key, Int& out,
                 Int min = std::numeric_limits<Int>::min()) {
        const Json* v = Member(object, pointer, key);
        if (!v)
            return;
        const std::string at = Child(pointer, key);
        if (!v->is_number_integer()) {
            Bad(at, fmt::format("{} must be a whole number", key));
            return;
        }
        // The JSON library stores parsed non-negative integers as unsigned and negative ones as
        // signed, so each is compared in the type that holds it. For a signed 64-bit field,
        // 9223372036854775808 is one above the maximum and is refused here; converted first, it
        // would wrap to a negative number.
        const bool fits = v->is_number_unsigned()
                              ? v->get<std::uint64_t>() <=
                                    static_cast<std::uint64_t>(std::numeric_limits<Int>::max())
                              : v->get<std::int64_t>() >= static_cast<std::int64_t>(
                                                              std::numeric_limits<Int>::min()) &&
                                    v->get<std::int64_t>() <=
                                        static_cast<std::int64_t>(std::numeric_limits<Int>::max());
        // The conversion to `Int` runs only after the value is known to fit. The minimum is a
        // separate test: -5 fits paidMicros but is refused because its minimum is 0.
        if (!fits || v->get<Int>() < min) {
            Bad(at,
                fmt::format("{} must be from {} to {}", key, min, std::numeric_limits<Int>::max()));
            return;
        }
        out = v->get<Int>();
    }

private:
    const engine::JsonDocument& doc_;
    std::string& error_;
    std::vector<std::string>* keyErrors_;
};

// 32 hexadecimal digits, as the networks print a device's id.
bool IsDeviceId(std::string_view id) {
    return id.size() == 32 && id.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// Upper limit shared by the networks' latencies and offlineLatency.
constexpr double kMaxLatency = 600.0;
// Offline, every load fails after this long and is asked for again: at 0 it was lines a frame.
constexpr double kMinOfflineLatency = 0.5;

// `n` arrives holding the network's defaults, and an absent key leaves its field alone. A network
// that is not an object fails the whole file, even when key faults are being collected.
void ReadNetwork(Reader& r, const Json& j, const std::string& at, NetworkConfig& n) {
    if (!j.is_object()) {
        r.Fail(at, "a network must be an object");
        return;
    }
    r.Known(j, at,
            {"initLatency", "bannerLatency", "interstitialLatency", "rewardedLatency", "fillRate",
             "showFailRate", "loadError", "initError", "seed", "paidMicros", "currency",
             "adapters"});
    r.Number(j, at, "initLatency", n.initLatency, 0.0, kMaxLatency);
    r.Number(j, at, "bannerLatency", n.bannerLatency, 0.0, kMaxLatency);
    r.Number(j, at, "interstitialLatency", n.interstitialLatency, 0.0, kMaxLatency);
    r.Number(j, at, "rewardedLatency", n.rewardedLatency, 0.0, kMaxLatency);
    r.Number(j, at, "fillRate", n.fillRate, 0.0, 1.0);
    r.Number(j, at, "showFailRate", n.showFailRate, 0.0, 1.0);
    r.Text(j, at, "loadError", n.loadError);
    r.Text(j, at, "initError", n.initError);
    r.Integer(j, at, "seed", n.seed);
    r.Integer(j, at, "paidMicros", n.paidMicros, std::int64_t{0});
    r.Text(j, at, "currency", n.currency);
    if (const Json* list = r.Member(j, at, "adapters")) {
        const std::string listAt = Reader::Child(at, "adapters");
        if (!list->is_array()) {
            r.Bad(listAt, "adapters must be a list of {\"name\", \"ready\"}");
            return;
        }
        // A given list replaces the default adapters instead of adding to them, so an empty list
        // leaves the network with none. A value of the wrong kind has returned above, before
        // anything was cleared.
        n.adapters.clear();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string itemAt = Reader::Child(listAt, std::to_string(i));
            AdapterConfig a;
            r.Known((*list)[i], itemAt, {"name", "ready"});
            r.Text((*list)[i], itemAt, "name", a.name);
            r.Flag((*list)[i], itemAt, "ready", a.ready);
            // A missing name fails the whole file, unlike a bad house ad, which is just left out.
            // The nameless entry is still appended, but ParseAdsConfig then discards the
            // configuration it belongs to.
            if (a.name.empty())
                r.Fail(itemAt, "an adapter needs a name");
            n.adapters.push_back(std::move(a));
        }
    }
}

void ReadIds(Reader& r, const Json& j, const std::string& at, BuildIds& ids) {
    r.Known(j, at,
            {"primaryTestMode", "bannerUnitId", "interstitialUnitId", "testBannerUnitId",
             "testInterstitialUnitId", "testDeviceId", "secondaryTestMode", "androidGameId",
             "iosGameId"});
    r.Flag(j, at, "primaryTestMode", ids.primaryTestMode);
    r.NonEmptyText(j, at, "bannerUnitId", ids.bannerUnitId);
    r.NonEmptyText(j, at, "interstitialUnitId", ids.interstitialUnitId);
    r.NonEmptyText(j, at, "testBannerUnitId", ids.testBannerUnitId);
    r.NonEmptyText(j, at, "testInterstitialUnitId", ids.testInterstitialUnitId);
    // Starts as the current id, so an absent or misshapen key compares equal below and is not
    // reported a second time. Only a text that differs has to pass IsDeviceId before it is stored.
    std::string device = ids.testDeviceId;
    r.Text(j, at, "testDeviceId", device);
    if (device != ids.testDeviceId) {
        if (IsDeviceId(device))
            ids.testDeviceId = device;
        else
            r.Bad(Reader::Child(at, "testDeviceId"), "testDeviceId must be 32 hexadecimal digits");
    }
    r.Flag(j, at, "secondaryTestMode", ids.secondaryTestMode);
    r.NonEmptyText(j, at, "androidGameId", ids.androidGameId);
    r.NonEmptyText(j, at, "iosGameId", ids.iosGameId);
}

void ReadHouseAds(Reader& r, const Json& list, const std::string& at, std::vector<HouseAd>& out) {
    if (!list.is_array()) {
        r.Fail(at, "houseAds must be a list of the studio's games");
        return;
    }
    // The file's ads replace the built-in one. An empty list, or one whose ads are all left out,
    // therefore ends with none.
    out.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string itemAt = Reader::Child(at, std::to_string(i));
        HouseAd ad;
        r.Known(list[i], itemAt, {"title", "tagline", "storeUrl", "art", "color"});
        // One bad ad leaves itself out, not the file; none left is refused below.
        const Json* title = r.Member(list[i], itemAt, "title");
        // The order matters: the pointer is tested first, then the type, because get_ref throws on
        // a value that is not a string.
        if (!title || !title->is_string() || title->get_ref<const std::string&>().empty() ||
            title->get_ref<const std::string&>().size() > kMaxLine) {
            // Points at the title when there is one to blame, otherwise at the ad itself.
            r.Said(title ? Reader::Child(itemAt, "title") : itemAt,
                   fmt::format("a house ad needs a title of 1 to {} characters; it is left out",
                               kMaxLine));
            continue;
        }
        ad.title = title->get<std::string>();
        // A fault in the tagline, link, art or color costs the ad only that field; the ad itself
        // is still added.
        r.Text(list[i], itemAt, "tagline", ad.tagline, kMaxLine);
        r.Text(list[i], itemAt, "storeUrl", ad.storeUrl);
        r.Text(list[i], itemAt, "art", ad.art);
        if (const Json* c = r.Member(list[i], itemAt, "color")) {
            // Out of range is refused like any other misshapen number, not clamped quietly.
            const auto channel = [&](std::size_t k) {
                const Json& v = (*c)[k];
                return v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= 1.0;
            };
            // The array and size tests must come before the channel calls, which index the value
            // unchecked. All three channels are tested before any is written, so a color such as
            // [0.2, 0.5, 3] changes nothing.
            if (!c->is_array() || c->size() != 3 || !channel(0) || !channel(1) || !channel(2))
                r.Bad(Reader::Child(itemAt, "color"), "color must be [r, g, b] from 0 to 1");
            else
                for (std::size_t k = 0; k < 3; ++k)
                    ad.color[k] = (*c)[k].get<float>();
        }
        out.push_back(std::move(ad));
    }
}

// A cap key is read on its own: a bad value costs the player nothing but that key, which keeps
// its default, so it never takes the rest of the file (or the cap itself) down with it.
void ReadCapSeconds(Reader& r, const engine::JsonDocument& doc, std::string_view key, double& out) {
    auto it = doc.root.find(std::string(key));
    if (it == doc.root.end())
        return;
    // A value that is not a number becomes -1, which the range test refuses, so wrong kinds and
    // wrong ranges share one message. Zero is within the range.
    const double s = it->is_number() ? it->get<double>() : -1.0;
    if (std::isfinite(s) && s >= 0.0 && s <= AdsConfig::kMaxCapSeconds) {
        out = s;
        return;
    }
    r.Said(Reader::Child("", key),
           fmt::format("{} must be a number of seconds from 0 to {}; it keeps its default {}", key,
                       AdsConfig::kMaxCapSeconds, AdsConfig::kDefaultCapSeconds));
}

} // namespace

// Whatever the file does not mention stays as set here. The house ad matters to parsing too:
// without it, a file that has no houseAds key would be refused for having no game to show.
AdsConfig AdsConfig::Defaults() {
    AdsConfig c;
    c.primary.adapters = {{"HouseAds", true}};
    // Separate seeds give each network its own random sequence.
    c.primary.seed = 1;
    c.secondary.seed = 2;
    c.houseAds.push_back({"Gunstand", "Seventeen guns on a stand", "", "", {0.25f, 0.3f, 0.4f}});
    c.ids.testBannerUnitId = "standin-pub-000000000000001/0000000001";
    c.ids.testInterstitialUnitId = "standin-pub-000000000000001/0000000002";
    c.ids.testDeviceId = "00000000000000000000000000000000";
    c.ids.androidGameId = "0000000";
    c.ids.iosGameId = "0000001";
    return c;
}

bool ParseAdsConfig(std::string_view text, std::string_view file, std::string_view build,
                    AdsConfig& out, std::string& error, std::vector<std::string>* keyErrors) {
    engine::JsonDocument doc;
    if (!engine::ParseJsonWithComments(text, file, doc, error))
        return false;
    // Required before the Reader is made: leftover text would make ok() false from the start and
    // keep Fail from recording the real fault.
    error.clear();
    Reader r(doc, error, keyErrors);
    const Json& root = doc.root;
    if (!root.is_object())
        return r.Fail("", "ads.json must hold one object");
    // All reading goes into this local copy, so a fault halfway through cannot leave the caller
    // with a mixture of old and new settings.
    AdsConfig c = AdsConfig::Defaults();
    r.Known(root, "",
            {"primary", "secondary", "interstitialSeconds", "rewardedSeconds", "offlineLatency",
             "offline", "firstInterstitialAfterSeconds", "minSecondsBetweenInterstitials",
             "houseAds", "build", "builds"});
    if (const Json* p = r.Member(root, "", "primary"))
        ReadNetwork(r, *p, "/primary", c.primary);
    if (const Json* s = r.Member(root, "", "secondary"))
        ReadNetwork(r, *s, "/secondary", c.secondary);
    r.Number(root, "", "interstitialSeconds", c.interstitialSeconds, 0.5, 60.0);
    r.Number(root, "", "rewardedSeconds", c.rewardedSeconds, 0.5, 60.0);
    r.Number(root, "", "offlineLatency", c.offlineLatency, kMinOfflineLatency, kMaxLatency);
    r.Flag(root, "", "offline", c.offline);
    ReadCapSeconds(r, doc, "firstInterstitialAfterSeconds", c.firstInterstitialAfterSeconds);
    ReadCapSeconds(r, doc, "minSecondsBetweenInterstitials", c.minSecondsBetweenInterstitials);
    if (const Json* h = r.Member(root, "", "houseAds"))
        ReadHouseAds(r, *h, "/houseAds", c.houseAds);
    r.Text(root, "", "build", c.build);
    // A build named by the caller wins over the file's own, and this must be settled before the
    // lookup in "builds" below.
    if (!build.empty())
        c.build = std::string(build);
    // Stops on a fault of the whole file before the ids are read, so no complaints about ids are
    // added for a file already refused.
    if (!r.ok())
        return false;
    const Json* builds = r.Member(root, "", "builds");
    if (!builds || !builds->is_object())
        return r.Fail("", "ads.json needs \"builds\": an object of per-build ids");
    // Only the chosen build's entry is read; faults in the others go unreported. An empty object
    // is enough to pass, and the ids then keep their defaults.
    const Json* ids = r.Member(*builds, "/builds", c.build);
    if (!ids || !ids->is_object())
        return r.Fail("/builds", "no build named \"" + c.build + "\" in \"builds\"");
    ReadIds(r, *ids, Reader::Child("/builds", c.build), c.ids);
    if (c.houseAds.empty())
        return r.Fail("/houseAds", "houseAds needs at least one game to show");
    // Checked again because, when no list collects key faults, a bad id has set the error text
    // since the last check.
    if (!r.ok())
        return false;
    // The only assignment to `out`: after any failure the caller still holds what it passed in,
    // which AdServices::AddTo relies on for its defaults.
    out = std::move(c);
    return true;
}

bool LoadAdsConfig(const std::string& path, std::string_view build, AdsConfig& out,
                   std::string& error, std::vector<std::string>* keyErrors) {
    std::string text;
    // An unreadable file returns before parsing, leaving `out` and `keyErrors` as they were.
    // Otherwise the path also serves as the file name given to the parser.
    if (!engine::Files().Read(path, text)) {
        error = path + ": cannot be read — is the content folder complete?";
        return false;
    }
    return ParseAdsConfig(text, path, build, out, error, keyErrors);
}

} // namespace sdk
