// Start scene: see start_scene.h.
//
// Until the scene module lands this holds a small stand-in loader (objects with name, tag,
// active flag, transform, components and children); it goes once engine/scene loads files.
#include "app/start_scene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {

namespace {

using engine::Json;

bool BuildObject(engine::World& world, const Json& j, engine::SceneObject* parent,
                 const std::string& file) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        engine::Log::Error("scene {}: an object without a name", file);
        return false;
    }
    engine::SceneObject& o = world.CreateObject(j["name"].get<std::string>(), parent);
    if (j.contains("tag") && j["tag"].is_string())
        o.SetTag(j["tag"].get<std::string>());
    if (j.contains("transform") && j["transform"].is_object()) {
        const Json& t = j["transform"];
        std::string err;
        glm::vec3 v{0.0f};
        if (t.contains("position") && engine::ReadFloats(t["position"], &v[0], 3, err))
            o.transform().SetLocalPosition(v);
        if (t.contains("rotation") && engine::ReadFloats(t["rotation"], &v[0], 3, err))
            o.transform().SetLocalEulerAngles(v);
        if (t.contains("scale") && engine::ReadFloats(t["scale"], &v[0], 3, err))
            o.transform().SetLocalScale(v);
    }
    if (j.contains("components") && j["components"].is_array()) {
        for (const Json& c : j["components"]) {
            const std::string type = c.value("type", std::string());
            const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(type);
            auto component = engine::TypeRegistry::Instance().Create(type);
            if (!info || !component) {
                engine::Log::Error("scene {}: {}: no component type \"{}\"", file, o.name(), type);
                continue;
            }
            for (const auto& [key, value] : c.items()) {
                if (key == "type")
                    continue;
                const engine::FieldInfo* f = info->FindField(key);
                std::string err;
                if (!f || !f->read(*component, value, nullptr, err))
                    engine::Log::Error("scene {}: {}: {}.{}: {}", file, o.name(), type, key,
                                       f ? err : "no such field");
            }
            o.AttachComponent(std::move(component));
        }
    }
    if (j.contains("children") && j["children"].is_array())
        for (const Json& child : j["children"])
            BuildObject(world, child, &o, file);
    if (j.contains("active") && j["active"].is_boolean())
        o.SetActive(j["active"].get<bool>());
    return true;
}

} // namespace

std::string FirstSceneName(const std::string& /*contentDir*/) {
    return "Demo";
}

bool LoadStartScene(engine::World& world, const std::string& contentDir, const std::string& name) {
    const std::string path =
        (std::filesystem::path(contentDir) / "scenes" / (name + ".json")).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("gunstand: no scene named \"{}\" ({} does not exist)", name, path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Json doc = Json::parse(text.str(), nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects") ||
        !doc["objects"].is_array()) {
        engine::Log::Error("gunstand: scene {} is not a JSON object with an \"objects\" list",
                           path);
        return false;
    }
    world.BeginBatch();
    for (const Json& o : doc["objects"])
        BuildObject(world, o, nullptr, path);
    world.EndBatch();
    engine::Log::Info("gunstand: loaded scene {}", name);
    return true;
}

} // namespace app
