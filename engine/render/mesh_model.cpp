/*
 * Turns the bytes of a `.glb` into engine meshes and materials. LoadMeshModelFile hands the file's
 * bytes to ReadMeshModel, which lets tinygltf parse them and then sends the primitives of each
 * node that has a mesh through ReadPrimitive. That function takes its vertex and index bytes from
 * AccessorData, which checks them against the buffer first, and ends with ReadMaterial. Failures
 * travel up as null or false with a phrase in `error`, and one bad primitive rejects the whole
 * model; only LoadMeshModelFile turns the phrase into an exception.
 */
#include "engine/render/mesh_model.h"

#include "engine/platform/file_reader.h"
#include "engine/reflect/field_codec.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine {

namespace {

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;

// The sRGB encoding curve, straight near black and a power above: linear 0.5 becomes about 0.735.
// The clamp comes first, so a factor outside 0..1 gives a plain 0 or 1.
float ToSrgb(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// The bytes of accessor `index` when it holds `count`-wide elements of `componentType`, with
// its element stride; null (and `error`) otherwise.
const unsigned char* AccessorData(const tinygltf::Model& m, int index, int type, int componentType,
                                  std::size_t& count, std::size_t& stride, std::string& error) {
    // The chain accessor, buffer view, buffer is followed one link at a time, and each index is
    // checked before it is used, since the file may hold any number there.
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
        return error = "a primitive names a missing accessor", nullptr;
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    // A negative `componentType` accepts any component type; the caller must then look at the
    // accessor's own type before reading, as ReadPrimitive does for indices.
    if (a.type != type || (componentType >= 0 && a.componentType != componentType))
        return error = "an accessor has an unexpected element type", nullptr;
    if (a.sparse.isSparse)
        return error = "sparse accessors are not supported", nullptr;
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
        return error = "an accessor has no buffer view", nullptr;
    const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size())
        return error = "a buffer view names a missing buffer", nullptr;
    const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    const int elementSize =
        tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType)) *
        tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (elementSize <= 0)
        return error = "an accessor has an unknown element size", nullptr;
    // A byteStride of 0 means tightly packed, so elements follow each other at their own size;
    // interleaved attributes give a larger step.
    stride = v.byteStride ? v.byteStride : static_cast<std::size_t>(elementSize);
    count = a.count;
    const std::size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: 3 vec3 floats at stride 32
    // need 2 * 32 + 12 = 76 bytes. An empty accessor is handled apart because `count - 1` would
    // wrap.
    const std::size_t need = count == 0 ? 0 : (count - 1) * stride + elementSize;
    // `start` is tested first so that `data.size() - start` cannot wrap below zero. The last test
    // holds the accessor to its view as well as to the buffer.
    if (start > data.size() || need > data.size() - start || a.byteOffset + need > v.byteLength)
        return error = "an accessor reaches past its buffer", nullptr;
    return data.data() + start;
}

// Copied through memcpy because the file's bytes need not be aligned for float.
glm::vec3 ReadVec3(const unsigned char* p) {
    float f[3];
    std::memcpy(f, p, sizeof f);
    return {f[0], f[1], f[2]};
}

// Calls `read(i, bytes)` for each float element of a vertex attribute as long as POSITION.
template <class F>
bool ReadAttribute(const tinygltf::Model& m, int accessor, const char* name, int type,
                   std::size_t vertices, std::string& error, F&& read) {
    std::size_t n = 0, stride = 0;
    const unsigned char* data = AccessorData(m, accessor, type, kFloat, n, stride, error);
    if (!data)
        return false;
    // The callbacks write to `mesh.vertices[i]`, which is sized by POSITION, so a longer attribute
    // would write past the end and a shorter one would leave vertices unset.
    if (n != vertices)
        return error = std::string(name) + " and POSITION differ in length", false;
    for (std::size_t i = 0; i < n; ++i)
        read(i, data + i * stride);
    return true;
}

// Starts from a default Material, applies the glTF factors, then lets the extras override them.
// Nothing here fails the file: a primitive without a valid material index gets the defaults, and
// `texturePath` is written only when the extras name a texture.
Material ReadMaterial(const tinygltf::Model& m, int index, std::string& texturePath) {
    Material out;
    if (index < 0 || static_cast<std::size_t>(index) >= m.materials.size())
        return out;
    const tinygltf::Material& g = m.materials[static_cast<std::size_t>(index)];
    const std::vector<double>& f = g.pbrMetallicRoughness.baseColorFactor;
    // Only red, green and blue go through the sRGB curve; alpha is a coverage value and is passed
    // on as it is.
    if (f.size() == 4)
        out.SetColor(Material::kColor,
                     {ToSrgb(static_cast<float>(f[0])), ToSrgb(static_cast<float>(f[1])),
                      ToSrgb(static_cast<float>(f[2])), static_cast<float>(f[3])});
    out.shader =
        g.pbrMetallicRoughness.metallicFactor >= 0.5 ? ShaderKind::LitMetal : ShaderKind::Lit;
    if (g.extras_json_string.empty())
        return out;
    // With exceptions turned off, malformed JSON comes back as a discarded value, which fails the
    // is_object test below and leaves the glTF settings in place.
    const Json extras = Json::parse(g.extras_json_string, nullptr, false);
    if (!extras.is_object())
        return out;
    // Takes the codecs' messages, which are dropped: an extras entry that cannot be read does not
    // reject the model.
    std::string ignored;
    if (auto it = extras.find("shader"); it != extras.end())
        FieldCodec<ShaderKind>::Read(out.shader, *it, nullptr, ignored);
    // These colours are stored as read, without ToSrgb, and "color" replaces the one made from
    // baseColorFactor. Reading into a temporary keeps the earlier colour when the codec refuses
    // the value.
    for (const auto& [key, name] :
         {std::pair{"color", Material::kColor}, std::pair{"specColor", Material::kSpecColor}}) {
        Color c;
        if (auto it = extras.find(key);
            it != extras.end() && FieldCodec<Color>::Read(c, *it, nullptr, ignored))
            out.SetColor(name, c);
    }
    if (auto it = extras.find("shininess"); it != extras.end() && it->is_number())
        out.shininess = it->get<float>();
    if (auto it = extras.find("tiling"); it != extras.end())
        FieldCodec<glm::vec2>::Read(out.tiling, *it, nullptr, ignored);
    if (auto it = extras.find("texture"); it != extras.end() && it->is_string())
        texturePath = it->get<std::string>();
    return out;
}

// Fills `part` from one primitive. On failure `part` may be half filled, so the caller must
// discard it.
bool ReadPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, MeshPart& part,
                   std::string& error) {
    // A mode of -1 is one tinygltf left unset, and glTF's default is a triangle list.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
        return error = "only triangle lists are drawn", false;
    const auto position = p.attributes.find("POSITION");
    if (position == p.attributes.end())
        return error = "a primitive has no POSITION", false;
    std::size_t count = 0, stride = 0;
    const unsigned char* pos =
        AccessorData(m, position->second, TINYGLTF_TYPE_VEC3, kFloat, count, stride, error);
    if (!pos)
        return false;
    Mesh& mesh = part.mesh;
    mesh.vertices.resize(count);
    glm::vec3 extent{0.0f};
    for (std::size_t i = 0; i < count; ++i) {
        glm::vec3 v = ReadVec3(pos + i * stride);
        // Normals are mirrored the same way below; positions, normals and the winding swap at the
        // end must change together or lighting and facing disagree.
        v.x = -v.x;
        mesh.vertices[i].position = v;
        // Extents are measured from the node's origin, not from the mesh's middle: vertices
        // between x = 2 and x = 3 give a half extent of 3.
        extent = glm::max(extent, glm::abs(v));
    }
    mesh.halfExtents = extent;
    const auto normal = p.attributes.find("NORMAL");
    // NORMAL and TEXCOORD_0 are optional; without them the vertices keep what MeshVertex starts
    // with.
    if (normal != p.attributes.end() &&
        !ReadAttribute(m, normal->second, "NORMAL", TINYGLTF_TYPE_VEC3, count, error,
                       [&](std::size_t i, const unsigned char* at) {
                           glm::vec3 v = ReadVec3(at);
                           v.x = -v.x;
                           mesh.vertices[i].normal = v;
                       }))
        return false;
    const auto uv = p.attributes.find("TEXCOORD_0");
    if (uv != p.attributes.end() &&
        !ReadAttribute(m, uv->second, "TEXCOORD_0", TINYGLTF_TYPE_VEC2, count, error,
                       [&](std::size_t i, const unsigned char* at) {
                           std::memcpy(&mesh.vertices[i].uv, at, sizeof(glm::vec2));
                       }))
        return false;
    if (p.indices >= 0) {
        std::size_t n = 0, s = 0;
        // The index width varies between files, so any component type is let in here and the loop
        // picks the matching read, widening to 32 bits.
        const unsigned char* data =
            AccessorData(m, p.indices, TINYGLTF_TYPE_SCALAR, -1, n, s, error);
        if (!data)
            return false;
        const int type = m.accessors[static_cast<std::size_t>(p.indices)].componentType;
        mesh.indices.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char* at = data + i * s;
            if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                mesh.indices[i] = *at;
            } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                std::uint16_t v;
                std::memcpy(&v, at, sizeof v);
                mesh.indices[i] = v;
            } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                std::memcpy(&mesh.indices[i], at, sizeof(std::uint32_t));
            } else {
                return error = "indices are not unsigned integers", false;
            }
            // Checked after widening, against the POSITION count, so code that uses these indices
            // can look up vertices directly.
            if (mesh.indices[i] >= count)
                return error = "an index points past the vertices", false;
        }
    } else {
        // Without an index accessor the vertices are taken in order, 0, 1, 2 for the first
        // triangle, so the steps below see an indexed mesh either way.
        mesh.indices.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            mesh.indices[i] = static_cast<std::uint32_t>(i);
    }
    if (mesh.indices.size() % 3 != 0)
        return error = "a triangle list's index count is not a multiple of 3", false;
    // Mirroring X turned every triangle over; turn them back.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    part.material = ReadMaterial(m, p.material, part.texturePath);
    return true;
}

} // namespace

// When names repeat, the first in file order wins. The pointer leads into `nodes`, so it is good
// only while the model lives.
const MeshNode* MeshModel::FindNode(std::string_view name) const {
    if (name.empty())
        return nodes.empty() ? nullptr : &nodes.front();
    for (const MeshNode& n : nodes)
        if (n.name == name)
            return &n;
    return nullptr;
}

std::size_t MeshModel::TriangleCount() const {
    std::size_t n = 0;
    for (const MeshNode& node : nodes)
        for (const MeshPart& part : node.parts)
            n += part.mesh.indices.size() / 3;
    return n;
}

// Counts vertex and index data only, not names or materials. Nodes that share a glTF mesh hold
// separate copies, so each is counted.
std::size_t MeshModel::DecodedBytes() const {
    std::size_t bytes = 0;
    for (const MeshNode& node : nodes)
        for (const MeshPart& part : node.parts)
            bytes += part.mesh.vertices.size() * sizeof(MeshVertex) +
                     part.mesh.indices.size() * sizeof(std::uint32_t);
    return bytes;
}

std::shared_ptr<MeshModel> ReadMeshModel(const std::string& bytes, std::string& error) {
    tinygltf::TinyGLTF reader;
    // Makes tinygltf keep the extras as text; ReadMaterial parses that string and would otherwise
    // find it empty.
    reader.SetStoreOriginalJSONForExtrasAndExtensions(true);
    // Meshes carry no images: materials name the engine's textures by resource path.
    reader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    tinygltf::Model m;
    std::string err, warn;
    // A glTF binary opens with a 12-byte header whose first four bytes are this magic, so other
    // files get a clear reason before the parser sees them.
    if (bytes.size() < 12 || bytes.compare(0, 4, "glTF") != 0)
        return error = "not a glTF binary (.glb)", nullptr;
    if (!reader.LoadBinaryFromMemory(&m, &err, &warn,
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()))) {
        // Flattens the parser's message to one line: "a\nb\n" becomes "a b".
        error = err.empty() ? "not a readable glTF binary" : err;
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
        std::replace(error.begin(), error.end(), '\n', ' ');
        return nullptr;
    }
    auto model = std::make_shared<MeshModel>();
    for (const tinygltf::Node& n : m.nodes) {
        // Nodes without a mesh are left out, so an empty name in FindNode means the first node
        // that has one.
        if (n.mesh < 0)
            continue;
        if (static_cast<std::size_t>(n.mesh) >= m.meshes.size())
            return error = "node \"" + n.name + "\" names a missing mesh", nullptr;
        MeshNode node;
        node.name = n.name;
        for (const tinygltf::Primitive& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives) {
            MeshPart part;
            if (!ReadPrimitive(m, p, part, error)) {
                error = "node \"" + n.name + "\": " + error;
                return nullptr;
            }
            // Empty parts are dropped, but their node is still added, so FindNode can find it with
            // no parts.
            if (!part.mesh.indices.empty())
                node.parts.push_back(std::move(part));
        }
        model->nodes.push_back(std::move(node));
    }
    if (model->TriangleCount() == 0)
        return error = "no triangles to draw", nullptr;
    return model;
}

// Throws rather than returning null, carrying either the read failure or the phrase from
// ReadMeshModel.
std::shared_ptr<Resource> LoadMeshModelFile(const std::string& filePath) {
    std::string bytes, error;
    std::shared_ptr<MeshModel> model;
    if (!Files().Read(filePath, bytes))
        error = "cannot read the file";
    else
        model = ReadMeshModel(bytes, error);
    // Resources turns this into its one "could not load 'file': reason" line.
    if (!model)
        throw std::runtime_error(error);
    return model;
}

} // namespace engine
