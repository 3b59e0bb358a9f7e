// State dump: see state_dump.h. Field values come from the type registry's writers, so the dump
// shows exactly what a scene file could set.
#include "engine/scene/state_dump.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/ui_system.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// The keys "type" and "enabled" go in first, so a registered field of the same name would
// overwrite them.
Json DumpComponent(const Component& component) {
    Json out = Json::object();
    out["type"] = std::string(component.typeName());
    if (component.IsBehaviour())
        out["enabled"] = static_cast<const Behaviour&>(component).enabled();
    if (const TypeInfo* type = component.type()) {
        std::vector<const FieldInfo*> fields;
        type->CollectFields(fields);
        // A field without a writer is left out rather than shown as null.
        for (const FieldInfo* f : fields)
            if (f->write)
                out[f->name] = f->write(component);
    }
    return out;
}

} // namespace

// Walks the subtree depth first: each child is nested whole in its parent's "children", in child
// order.
Json DumpObject(const SceneObject& object) {
    Json out = Json::object();
    out["name"] = object.name();
    out["tag"] = object.tag();
    out["active"] = object.activeSelf();
    const Transform& t = object.transform();
    // Position, rotation and scale are the local values; worldPosition is the one world-space
    // entry.
    out["transform"] = {{"position", FieldCodec<glm::vec3>::Write(t.localPosition())},
                        {"rotation", FieldCodec<glm::quat>::Write(t.localRotation())},
                        {"scale", FieldCodec<glm::vec3>::Write(t.localScale())},
                        {"worldPosition", FieldCodec<glm::vec3>::Write(t.position())}};
    Json components = Json::array();
    // A component already marked for destruction can still be in the list; it is left out.
    for (const auto& c : object.components())
        if (!c->IsDestroying())
            components.push_back(DumpComponent(*c));
    out["components"] = std::move(components);
    Json children = Json::array();
    for (int i = 0; i < object.childCount(); ++i)
        if (const SceneObject* child = object.GetChild(i))
            children.push_back(DumpObject(*child));
    out["children"] = std::move(children);
    return out;
}

Json DumpState(World& world) {
    Json out = Json::object();
    const Time& time = world.time();
    out["frame"] = time.frameCount;
    out["time"] = time.time;
    out["timeScale"] = time.timeScale;

    Json registries = Json::object();
    // A registry whose fields have no reader still appears, as an empty object.
    for (const auto& reg : TypeRegistry::Instance().statics()) {
        Json fields = Json::object();
        for (const StaticFieldInfo& f : reg->fields)
            if (f.read)
                fields[f.name] = f.read();
        registries[reg->name] = std::move(fields);
    }
    out["registries"] = std::move(registries);

    if (const UiSystem* ui = world.GetSystem<UiSystem>()) {
        // Not a pure read: Focused() places the focus anew when the old control no longer keeps
        // it, so taking a dump can move it. With a UI but no navigator, control is null and ring
        // is false; without a UI the whole key is absent.
        FocusNavigator* focus = ui->FocusInUse();
        const SceneObject* control = focus ? focus->Focused() : nullptr;
        out["focus"] = {{"control", control ? Json(ObjectPath(*control)) : Json(nullptr)},
                        {"ring", focus && focus->RingShown()}};
    }

    Json objects = Json::array();
    for (const auto& root : world.roots())
        objects.push_back(DumpObject(*root));
    out["objects"] = std::move(objects);
    return out;
}

bool WriteStateDump(World& world, const std::string& path) {
    namespace fs = std::filesystem;
    // The text is complete before any file is opened, so a failure while building it leaves the
    // disk untouched.
    std::string text = DumpState(world).dump(2);
    text += '\n';

    std::error_code ec;
    const fs::path target(path);
    // An error here is not reported by itself; it shows up as the fopen below failing.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    // The temporary file sits beside the target, so the rename stays within one folder.
    const std::string temp = path + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        Log::Error("state dump: cannot write \"{}\" (does its folder exist and is it writable?)",
                   path);
        return false;
    }
    // Write, flush and close all run before the test: buffered bytes may fail only at the flush or
    // the close, and the file has to be closed before it is removed.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        fs::remove(temp, ec);
        Log::Error("state dump: writing \"{}\" failed (disk full?)", path);
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // The reason is copied first because the remove below overwrites ec.
        const std::string reason = ec.message();
        fs::remove(temp, ec);
        Log::Error("state dump: cannot replace \"{}\": {}", path, reason);
        return false;
    }
    return true;
}

} // namespace engine
