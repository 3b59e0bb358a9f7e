/*
 * Converts a KitModel to binary glTF through tinygltf. GlbBytes translates the materials, then the
 * nodes in order; Primitive puts each mesh's vertices and indices into one shared buffer through
 * AddView and describes them with AddAccessor. The X axis is mirrored on the way, so positions,
 * normals, translations, rotations and triangle winding must all change together. WriteGlb saves
 * the resulting bytes, and failures travel back as an empty string or false with `error` set.
 */
#include "tools/meshkit/glb_writer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace meshkit {

namespace {

// The sRGB curve undone, because glTF's base colour factor is linear: 0.5 becomes about 0.214.
// Very dark values lie on its straight part.
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// "#FF8000" gives (1, 0.502, 0). Text that is too short or lacks the "#" gives white, and
// characters past the sixth digit are ignored.
glm::vec3 HexColour(const std::string& hex) {
    if (hex.size() < 7 || hex[0] != '#')
        return glm::vec3(1.0f);
    const unsigned long v = std::stoul(hex.substr(1, 6), nullptr, 16);
    return {static_cast<float>((v >> 16) & 255) / 255.0f,
            static_cast<float>((v >> 8) & 255) / 255.0f, static_cast<float>(v & 255) / 255.0f};
}

// Appends `bytes` to the buffer as a new view (4-byte aligned, as accessors need); its index.
int AddView(tinygltf::Model& m, const void* data, std::size_t bytes, int target) {
    std::vector<unsigned char>& buffer = m.buffers[0].data;
    // The padding goes in before the offset is taken, so it belongs to no view: after 6 bytes of
    // indices the next view starts at 8.
    while (buffer.size() % 4 != 0)
        buffer.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = buffer.size();
    v.byteLength = bytes;
    v.target = target;
    const auto* p = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), p, p + bytes);
    m.bufferViews.push_back(v);
    return static_cast<int>(m.bufferViews.size() - 1);
}

// `count` is in elements (vertices or indices), not floats or bytes. `lo` and `hi` are passed for
// positions, where glTF requires bounds.
int AddAccessor(tinygltf::Model& m, int view, int componentType, int type, std::size_t count,
                std::vector<double> lo = {}, std::vector<double> hi = {}) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.minValues = std::move(lo);
    a.maxValues = std::move(hi);
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size() - 1);
}

// Gives standard viewers an approximate PBR material and keeps the kit's own values in `extras`,
// with the colour as its original text. Roughness is sqrt(2 / (shininess + 2)): shininess 0 gives
// 1, 30 gives 0.25, and from 798 up it stays at 0.05. Empty or default optional values are left
// out.
tinygltf::Material GltfMaterial(const KitMaterial& k) {
    tinygltf::Material g;
    g.name = k.name;
    const glm::vec3 c = HexColour(k.color);
    g.pbrMetallicRoughness.baseColorFactor = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), 1.0};
    const bool metal = k.shader == "LitMetal";
    g.pbrMetallicRoughness.metallicFactor = metal ? 1.0 : 0.0;
    // A Phong exponent's highlight width as a roughness.
    g.pbrMetallicRoughness.roughnessFactor =
        std::clamp(std::sqrt(2.0 / (static_cast<double>(k.shininess) + 2.0)), 0.05, 1.0);
    tinygltf::Value::Object extras;
    extras["shader"] = tinygltf::Value(k.shader);
    extras["color"] = tinygltf::Value(k.color);
    if (!k.specColor.empty())
        extras["specColor"] = tinygltf::Value(k.specColor);
    extras["shininess"] = tinygltf::Value(static_cast<double>(k.shininess));
    if (!k.texture.empty())
        extras["texture"] = tinygltf::Value(k.texture);
    if (k.tiling != glm::vec2(1.0f))
        extras["tiling"] = tinygltf::Value(
            tinygltf::Value::Array{tinygltf::Value(static_cast<double>(k.tiling.x)),
                                   tinygltf::Value(static_cast<double>(k.tiling.y))});
    g.extras = tinygltf::Value(extras);
    return g;
}

// Normals and UVs are read at each position's index, so the three arrays must be parallel; indices
// come in threes.
tinygltf::Primitive Primitive(tinygltf::Model& m, const TriMesh& mesh, int material) {
    const std::size_t n = mesh.positions.size();
    std::vector<float> pos(n * 3), nor(n * 3), uv(n * 2);
    std::vector<double> lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p(-mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z);
        glm::vec3 q(-mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z);
        const float len = glm::length(q);
        // A zero normal would divide to NaN, and glTF wants unit length, so it becomes straight
        // up.
        q = len > 0.0f ? q / len : glm::vec3(0, 1, 0);
        for (int k = 0; k < 3; ++k) {
            pos[i * 3 + static_cast<std::size_t>(k)] = p[k];
            nor[i * 3 + static_cast<std::size_t>(k)] = q[k];
            // Bounds are taken from the mirrored floats that are stored, so they match the data
            // exactly.
            lo[static_cast<std::size_t>(k)] =
                std::min(lo[static_cast<std::size_t>(k)], double(p[k]));
            hi[static_cast<std::size_t>(k)] =
                std::max(hi[static_cast<std::size_t>(k)], double(p[k]));
        }
        uv[i * 2] = mesh.uvs[i].x;
        uv[i * 2 + 1] = mesh.uvs[i].y;
    }
    // Mirroring X turns the triangles over: turn them back so they stay counter-clockwise.
    std::vector<std::uint32_t> idx(mesh.indices.size());
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        idx[i] = mesh.indices[i];
        idx[i + 1] = mesh.indices[i + 2];
        idx[i + 2] = mesh.indices[i + 1];
    }
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.material = material;
    p.attributes["POSITION"] = AddAccessor(
        m, AddView(m, pos.data(), pos.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER),
        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n, lo, hi);
    p.attributes["NORMAL"] = AddAccessor(
        m, AddView(m, nor.data(), nor.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER),
        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n);
    p.attributes["TEXCOORD_0"] = AddAccessor(
        m, AddView(m, uv.data(), uv.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER),
        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, n);
    // With 65535 vertices the largest index is 65534, which fits 16 bits and leaves 65535 free,
    // the value glTF reserves for primitive restart. One more vertex needs 32-bit indices.
    if (n <= 65535) {
        std::vector<std::uint16_t> small(idx.begin(), idx.end());
        p.indices =
            AddAccessor(m,
                        AddView(m, small.data(), small.size() * sizeof(std::uint16_t),
                                TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, small.size());
    } else {
        p.indices =
            AddAccessor(m,
                        AddView(m, idx.data(), idx.size() * sizeof(std::uint32_t),
                                TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, idx.size());
    }
    return p;
}

} // namespace

std::size_t KitModel::TriangleCount() const {
    std::size_t n = 0;
    for (const KitNode& node : nodes)
        for (const auto& [material, mesh] : node.meshes)
            n += mesh.TriangleCount();
    return n;
}

// Skips empty meshes just as GlbBytes does, so the count equals the primitives written.
std::size_t KitModel::DrawCount() const {
    std::size_t n = 0;
    for (const KitNode& node : nodes)
        for (const auto& [material, mesh] : node.meshes)
            n += mesh.indices.empty() ? 0 : 1;
    return n;
}

std::string GlbBytes(const KitModel& model, std::string& error) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "gunstand mesh kit";
    // AddView writes to buffers[0], so it must exist before the first Primitive call.
    m.buffers.emplace_back();
    // Kept in order, so the material numbers in the nodes' meshes serve directly as glTF indices.
    for (const KitMaterial& k : model.materials)
        m.materials.push_back(GltfMaterial(k));
    tinygltf::Scene scene;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const KitNode& k = model.nodes[i];
        tinygltf::Node node;
        node.name = k.name;
        if (k.translation != glm::vec3(0.0f))
            node.translation = {-k.translation.x, k.translation.y, k.translation.z};
        // Mirroring X: a turn (x, y, z, w) becomes (x, -y, -z, w).
        if (k.rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
            node.rotation = {k.rotation.x, -k.rotation.y, -k.rotation.z, k.rotation.w};
        tinygltf::Mesh mesh;
        mesh.name = k.name;
        for (const auto& [material, tri] : k.meshes)
            if (!tri.indices.empty())
                mesh.primitives.push_back(Primitive(m, tri, material));
        // A glTF mesh needs at least one primitive, so a node without triangles is written as a
        // bare transform that can still carry children.
        if (!mesh.primitives.empty()) {
            m.meshes.push_back(mesh);
            node.mesh = static_cast<int>(m.meshes.size() - 1);
        }
        m.nodes.push_back(node);
        // Each kit node becomes one glTF node at the same index. The parent is reached through
        // m.nodes, so it must already be there: node 5 may hang under node 2, but not under itself
        // or node 6.
        if (k.parent < 0)
            scene.nodes.push_back(static_cast<int>(i));
        else if (static_cast<std::size_t>(k.parent) < i)
            m.nodes[static_cast<std::size_t>(k.parent)].children.push_back(static_cast<int>(i));
        else
            return error = "node \"" + k.name + "\" comes before its parent", std::string();
    }
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    // 16-bit indices can leave the buffer 2 bytes short of a multiple of 4, the alignment a GLB
    // chunk needs.
    while (m.buffers[0].data.size() % 4 != 0)
        m.buffers[0].data.push_back(0);
    // A model without triangles holds no data: a buffer of none is not valid glTF.
    if (m.buffers[0].data.empty())
        m.buffers.clear();
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    // The flags ask for no pretty-printing and for the binary form.
    if (!writer.WriteGltfSceneToStream(&m, out, false, true))
        return error = "tinygltf could not write the model", std::string();
    return out.str();
}

bool WriteGlb(const KitModel& model, const std::string& path, std::string& error) {
    const std::string bytes = GlbBytes(model, error);
    // GlbBytes has already set `error`; the file is not opened yet, so an existing one keeps its
    // contents.
    if (bytes.empty())
        return false;
    std::ofstream file(path, std::ios::binary);
    // Writing to a stream that failed to open fails as well, so this one test covers both.
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return error = "cannot write \"" + path + "\"", false;
    return true;
}

} // namespace meshkit
