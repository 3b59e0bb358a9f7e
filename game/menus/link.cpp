/*
 * Keeps one Link alive across scene loads and hands its URLs to the platform services. Both public
 * open methods end in `Open`, which handles a missing platform for them.
 */
#include "game/menus/link.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/reflect/type_registry.h"

namespace game {

void Link::Awake() {
    engine::World& w = world();
    if (Link* first = Instance.get(); first && first != this) {
        // The whole object goes, with any other components on it, and the return leaves `Instance`
        // on the first Link.
        w.Destroy(&gameObject());
        return;
    }
    w.DontDestroyOnLoad(&gameObject());
    Instance = this;
}

void Link::Open(const std::string& url) {
    auto* platform = world().GetSystem<engine::PlatformServices>();
    if (!platform) {
        engine::Log::Error("Link: no platform services to open '{}'", url);
        return;
    }
    // A refusal is logged by the platform itself; there is nothing else to do about it.
    platform->OpenURL(url);
}

void Link::OpenRate() {
    Open(rate);
}

void Link::OpenMore() {
    if (!goPlayStore) {
        Open(more);
        return;
    }
    auto* platform = world().GetSystem<engine::PlatformServices>();
    // Without platform services the name is empty, and `Open` then logs the error instead of
    // opening anything.
    Open(std::string(kStoreSearch) + (platform ? platform->companyName() : std::string()));
}

void Link::Register(engine::TypeRegistry& registry) {
    registry.Component<Link>("Link")
        .Field("rate", &Link::rate)
        .Field("more", &Link::more)
        .Field("goPlayStore", &Link::goPlayStore)
        .Method("OpenRate", &Link::OpenRate)
        .Method("OpenMore", &Link::OpenMore);
}

} // namespace game
