// Link: the menus' two outward links (the store's rating page, the publisher's other apps).
// A singleton that outlives scene loads: the first Link stays, later copies remove themselves.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

/// The store links.
class Link : public engine::Behaviour {
public:
    /// The first Link created (kept across scene loads); empty before any.
    static inline engine::Ref<Link> Instance;
    /// Start of the store-search URL; the company name follows it unencoded.
    static constexpr const char* kStoreSearch = "market://search?q=";

    /// URL of the app's rating page, opened as stored.
    std::string rate;
    /// URL of the publisher's other apps, opened as stored when `goPlayStore` is false.
    std::string more;
    /// True: OpenMore searches the store for the company name instead of opening `more`.
    bool goPlayStore = false;

    /// The singleton step: a later copy destroys its own object; the first is kept on load.
    void Awake() override;
    /// Opens `rate`.
    void OpenRate();
    /// Opens the store search for the company name, or `more`.
    void OpenMore();

    static void Register(engine::TypeRegistry& registry);

private:
    void Open(const std::string& url);
};

} // namespace game
