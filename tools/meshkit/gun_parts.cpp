/*
 * Turns two JSON texts, a parts list and a gun template, into a KitModel. BuildGunModel fills the
 * material list first, so that parts can look up their index, then takes the nodes in file order:
 * FindObject checks that the path exists, Pose gives its transform, Shape makes each part's mesh
 * in the part's own frame, and the part's placement goes in as that mesh is appended to the node's
 * mesh for its material. The small readers throw on bad input, and BuildGunModel catches this and
 * returns false with an error text.
 */
#include "tools/meshkit/gun_parts.h"

#include "tools/meshkit/shapes.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace meshkit {

namespace {

using Json = nlohmann::json;

// The message names no file: BuildGunModel's catch puts the file's name in front. An empty file
// gives empty text, which the JSON parser then rejects.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the file");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fallback serves only a missing key; a value of the wrong form throws, so a typing slip is
// reported instead of silently becoming the default.
glm::vec3 Vec3(const Json& j, const char* key, glm::vec3 fallback) {
    const auto it = j.find(key);
    if (it == j.end())
        return fallback;
    if (!it->is_array() || it->size() != 3)
        throw std::runtime_error(std::string("\"") + key + "\" must be [x, y, z]");
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

float Num(const Json& j, const char* key, float fallback) {
    const auto it = j.find(key);
    if (it == j.end())
        return fallback;
    if (!it->is_number())
        throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    return it->get<float>();
}

// For measures with no sensible default. The key is known to exist by the time Num runs, so its 0
// fallback is never used.
float Need(const Json& j, const char* key) {
    if (!j.contains(key))
        throw std::runtime_error(std::string("needs \"") + key + "\"");
    return Num(j, key, 0.0f);
}

// What a pair means is up to the shape: (z, y) for extruded outlines, (r, z) for a lathe profile.
// Two points are enough here because an open lathe profile may be a single line.
Outline Points(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 2)
        throw std::runtime_error(std::string("needs \"") + key + "\": a list of [a, b] points");
    Outline out;
    for (const Json& p : *it) {
        if (!p.is_array() || p.size() != 2)
            throw std::runtime_error(std::string("\"") + key + "\": every point is [a, b]");
        out.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    return out;
}

// The engine's Euler order: y, then x, then z.
glm::quat Euler(glm::vec3 degrees) {
    // In a quaternion product the rightmost factor acts on a vector first, so z turns first and y
    // last about fixed axes. Swapping factors changes every pose that turns about more than one
    // axis.
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// "radii" wins over "round" when both are given; with neither, the corners stay sharp. With the
// default of 3 steps a rounded corner becomes 4 points.
Outline Corners(const Json& part) {
    Outline points = Points(part, "points");
    if (part.contains("radii")) {
        std::vector<float> radii;
        for (const Json& r : part["radii"])
            radii.push_back(r.get<float>());
        if (radii.size() != points.size())
            throw std::runtime_error("\"radii\" needs one radius per point");
        points = RoundCorners(points, radii, static_cast<int>(Num(part, "steps", 3)));
    } else if (part.contains("round")) {
        points = RoundCorners(points, std::vector<float>(points.size(), Num(part, "round", 0)),
                              static_cast<int>(Num(part, "steps", 3)));
    }
    return points;
}

// Makes the mesh around the part's own origin; "at", "turn" and "scale" are applied later by
// BuildGunModel. Measures read through Need have no default and throw when missing.
TriMesh Shape(const Json& part) {
    const std::string shape = part.value("shape", "");
    const int sides = static_cast<int>(Num(part, "sides", 20));
    if (shape == "box")
        return RoundedBox(Vec3(part, "size", glm::vec3(0.0f)), Num(part, "round", 0.0f),
                          static_cast<int>(Num(part, "steps", 2)));
    if (shape == "profile") {
        const float width = Need(part, "width");
        // By default the bevel follows the width: a 0.02 wide profile gets 0.003.
        const float bevel = Num(part, "bevel", 0.15f * width);
        if (part.contains("hole"))
            return ExtrudeWithHole(Corners(part), Points(part, "hole"), width, bevel);
        return Extrude(Corners(part), width, bevel);
    }
    if (shape == "arc") {
        const Json c = part.value("centre", Json::array({0.0, 0.0}));
        return Extrude(ArcBand({c[0].get<float>(), c[1].get<float>()}, Need(part, "inner"),
                               Need(part, "outer"), Need(part, "from"), Need(part, "to"),
                               static_cast<int>(Num(part, "steps", 12))),
                       Need(part, "width"), Num(part, "bevel", 0.0f));
    }
    if (shape == "lathe")
        return Lathe(Points(part, "profile"), sides, part.value("loop", false));
    if (shape == "cylinder") {
        // Along +z, centred; "chamfer" rounds both rims, "bore" makes it a tube.
        const float r = Need(part, "radius"), h = 0.5f * Need(part, "length");
        // Capped at half of the smaller of radius and half-length, so the rims cannot meet: radius
        // 0.01 and length 0.1 allow at most 0.005.
        const float c = std::min(Num(part, "chamfer", 0.0f), std::min(r, h) * 0.5f);
        const float bore = Num(part, "bore", 0.0f);
        // The profile is a closed loop here: its last edge, from (bore, h) back to (bore, -h),
        // becomes the inner wall. The solid versions below stay open and end on the axis instead.
        if (bore > 0.0f)
            return Lathe({{bore, -h}, {r - c, -h}, {r, -h + c}, {r, h - c}, {r - c, h}, {bore, h}},
                         sides, true);
        if (c > 0.0f)
            return Lathe({{0, -h}, {r - c, -h}, {r, -h + c}, {r, h - c}, {r - c, h}, {0, h}},
                         sides);
        return Lathe({{0, -h}, {r, -h}, {r, h}, {0, h}}, sides);
    }
    if (shape == "sphere") {
        const float r = Need(part, "radius");
        Outline p;
        const int rings = std::max(4, sides / 2);
        for (int i = 0; i <= rings; ++i) {
            const float a =
                glm::pi<float>() * (static_cast<float>(i) / static_cast<float>(rings) - 0.5f);
            p.push_back({r * std::cos(a), r * std::sin(a)});
        }
        // The cosine of a quarter turn is not exactly 0 in floats. Putting both poles on the axis
        // lets Lathe drop the empty triangles there.
        p.front().x = 0.0f;
        p.back().x = 0.0f;
        return Lathe(p, sides);
    }
    if (shape == "cone") {
        const float r = Need(part, "radius"), h = 0.5f * Need(part, "length");
        return Lathe({{0, -h}, {r, -h}, {0, h}}, sides);
    }
    if (shape == "tube") {
        const auto it = part.find("path");
        if (it == part.end() || !it->is_array() || it->size() < 2)
            throw std::runtime_error("needs \"path\": a list of [x, y, z] points");
        std::vector<glm::vec3> path;
        for (const Json& p : *it)
            path.push_back({p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>()});
        return Tube(path, Need(part, "radius"), sides);
    }
    throw std::runtime_error("unknown shape \"" + shape +
                             "\" (box, profile, arc, lathe, cylinder, sphere, cone, tube)");
}

// Follows the path one name at a time: "Model/Slide" looks for "Model" here, then for "Slide"
// among its children. The result points into the caller's JSON and lives only as long as that
// does; null means a name was not found.
const Json* FindObject(const Json& object, const std::string& path) {
    if (path.empty())
        return &object;
    const std::size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    const auto children = object.find("children");
    if (children == object.end())
        return nullptr;
    for (const Json& child : *children)
        if (child.value("name", "") == head)
            return FindObject(child, slash == std::string::npos ? "" : path.substr(slash + 1));
    return nullptr;
}

// The object's pose in the gun's frame: every transform from the root's child down to it.
glm::mat4 Pose(const Json& root, const std::string& path) {
    // The root's own transform is left out, so poses are relative to the gun. Each step multiplies
    // on the right, which places a child in its parent's frame. Only position and rotation are
    // read, so the result holds no scale.
    glm::mat4 m(1.0f);
    const Json* at = &root;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string head =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Json* next = nullptr;
        if (const auto children = at->find("children"); children != at->end())
            for (const Json& child : *children)
                if (child.value("name", "") == head)
                    next = &child;
        if (!next)
            break;
        const Json t = next->value("transform", Json::object());
        m = m * glm::translate(glm::mat4(1.0f), Vec3(t, "position", glm::vec3(0.0f))) *
            glm::mat4_cast(Euler(Vec3(t, "rotation", glm::vec3(0.0f))));
        at = next;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return m;
}

} // namespace

bool BuildGunModel(const std::string& partsFile, const std::string& gunFile, KitModel& out,
                   std::string& error) {
    // Names the file at work for the error text; it switches to the gun file while that one is
    // read and parsed.
    std::string where = partsFile;
    try {
        // The last argument lets the JSON contain comments.
        const Json parts = Json::parse(ReadText(partsFile), nullptr, true, true);
        where = gunFile;
        const Json gun = Json::parse(ReadText(gunFile), nullptr, true, true);
        where = partsFile;
        const Json& root = gun.at("object");
        // Cleared only after both files have parsed. A later failure leaves it partly filled, so
        // callers may use it only when the result is true.
        out = KitModel{};
        // Name to index in out.materials, the index that KitNode::meshes stores.
        std::map<std::string, int> materials;
        for (const auto& [name, m] : parts.at("materials").items()) {
            KitMaterial k;
            k.name = name;
            k.shader = m.value("shader", "Lit");
            k.color = m.value("color", "#ffffff");
            k.specColor = m.value("specColor", "");
            k.shininess = Num(m, "shininess", 32.0f);
            k.texture = m.value("texture", "");
            if (m.contains("tiling"))
                k.tiling = {m["tiling"].at(0).get<float>(), m["tiling"].at(1).get<float>()};
            materials[name] = static_cast<int>(out.materials.size());
            out.materials.push_back(k);
        }
        if (const auto icon = parts.find("icon"); icon != parts.end())
            out.iconTurn = {Num(*icon, "yaw", 0.0f), Num(*icon, "pitch", 0.0f)};
        // These two go opposite ways, path to index and index to path, and must grow together with
        // out.nodes. A parent is found only among nodes already handled, so it has to be listed
        // before its children.
        std::map<std::string, int> nodes;
        std::vector<std::string> nodePaths;
        for (const Json& n : parts.at("nodes")) {
            const std::string path = n.at("path").get<std::string>();
            const Json* object = FindObject(root, path);
            if (!object)
                throw std::runtime_error("node \"" + path + "\" is no object of " + gunFile);
            KitNode node;
            const std::size_t slash = path.rfind('/');
            node.name = slash == std::string::npos ? path : path.substr(slash + 1);
            const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
            // The nearest listed ancestor holds it in the file; others between keep their pose
            // only when they add none (the gun files put drawing objects straight under them).
            for (std::string p = parent; !p.empty();) {
                // With only "Model" listed, "Model/Slide/Sight" tries "Model/Slide", misses, then
                // finds "Model". If nothing matches, parent stays -1.
                if (auto it = nodes.find(p); it != nodes.end()) {
                    node.parent = it->second;
                    break;
                }
                const std::size_t s = p.rfind('/');
                p = s == std::string::npos ? "" : p.substr(0, s);
            }
            for (const Json& c : object->value("components", Json::array()))
                if (c.value("type", "") == "MeshRenderer" && !c.value("enabled", true))
                    node.shownAtRest = false;
            // The pose in the parent node's frame, objects between them included.
            glm::mat4 relative = Pose(root, path);
            // Both poses start at the gun, so the inverse cancels the shared part. With no
            // rotation, a parent at y 0.1 and a node at y 0.12 leave 0.02.
            if (node.parent >= 0)
                relative =
                    glm::inverse(Pose(root, nodePaths[static_cast<std::size_t>(node.parent)])) *
                    relative;
            node.translation = glm::vec3(relative[3]);
            // The matrix holds only rotation and translation, so its upper 3x3 converts directly;
            // normalising removes rounding error from the products.
            node.rotation = glm::normalize(glm::quat_cast(glm::mat3(relative)));
            // Keyed by material index, so a node gets one mesh per material, in index order.
            std::map<int, TriMesh> merged;
            for (const Json& part : n.at("parts")) {
                const std::string material = part.value("material", "");
                const auto m = materials.find(material);
                if (m == materials.end())
                    throw std::runtime_error("node \"" + path + "\": a part names the material \"" +
                                             material + "\", which \"materials\" lacks");
                TriMesh shape;
                // Adds the node and part to the message; the outer catch then adds the file.
                try {
                    shape = Shape(part);
                } catch (const std::exception& e) {
                    throw std::runtime_error("node \"" + path + "\", part \"" +
                                             part.value("name", part.value("shape", "?")) +
                                             "\": " + e.what());
                }
                // Read from the right: scale first, then turn, then move, so "at" is affected by
                // neither.
                const glm::mat4 place =
                    glm::translate(glm::mat4(1.0f), Vec3(part, "at", glm::vec3(0.0f))) *
                    glm::mat4_cast(Euler(Vec3(part, "turn", glm::vec3(0.0f)))) *
                    glm::scale(glm::mat4(1.0f), Vec3(part, "scale", glm::vec3(1.0f)));
                const int copies = static_cast<int>(Num(part, "ring", 1.0f));
                for (int c = 0; c < std::max(copies, 1); ++c) {
                    // Applied after the placement, so copies circle the node's z axis, not the
                    // part's centre. With ring 4, a part at +y is repeated at -x, -y and +x.
                    const glm::mat4 turn = glm::rotate(
                        glm::mat4(1.0f),
                        glm::two_pi<float>() * static_cast<float>(c) / static_cast<float>(copies),
                        glm::vec3(0, 0, 1));
                    merged[m->second].Append(shape, turn * place);
                    // Reflects after the ring turn, across the node's x = 0; ring 4 with mirror
                    // gives 8 copies.
                    if (part.value("mirror", false))
                        merged[m->second].Append(
                            shape, glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * turn * place);
                }
            }
            for (auto& [material, mesh] : merged)
                node.meshes.emplace_back(material, std::move(mesh));
            // The size before the push is the new node's index, so this must come before
            // push_back.
            nodes[path] = static_cast<int>(out.nodes.size());
            nodePaths.push_back(path);
            out.nodes.push_back(std::move(node));
        }
        return true;
    } catch (const std::exception& e) {
        error = where + ": " + e.what();
        return false;
    }
}

} // namespace meshkit
