// Mesh files: what the kit writes reads back exactly (nodes, parts, materials, axes); a file
// that cannot be used is refused with its reason; a MeshRenderer naming a file draws each part
// of its node with the part's material, and draws nothing when the file or node is missing.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/mesh_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "tools/meshkit/glb_writer.h"
#include "tools/meshkit/shapes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Two nodes: "Body" with a steel box and a wooden one, "Slide" with a steel tube.
meshkit::KitModel TwoNodeModel() {
    // The tests below count on this layout: Body is node 0 with two parts, Slide is node 1 with
    // one, and steel is material 0. Changing it means changing their expected counts and sizes.
    meshkit::KitModel m;
    meshkit::KitMaterial steel;
    steel.name = "Steel";
    steel.shader = "LitMetal";
    steel.color = "#383b41";
    steel.specColor = "#e6eaf0";
    steel.shininess = 90.0f;
    steel.texture = "Texture/Steel";
    meshkit::KitMaterial wood;
    // Wood sets neither shader nor texture, which lets the read-back test see what a material gets
    // when those are left out.
    wood.name = "Wood";
    wood.color = "#8e562a";
    wood.tiling = {2.0f, 3.0f};
    m.materials = {steel, wood};
    meshkit::KitNode body;
    body.name = "Body";
    meshkit::TriMesh box = meshkit::RoundedBox({0.04f, 0.06f, 0.2f}, 0.005f);
    meshkit::TriMesh offset;
    // The box is moved off centre along X on purpose. A symmetric box would look the same if the
    // reader forgot to mirror X back.
    offset.Append(box, glm::translate(glm::mat4(1.0f), glm::vec3(0.1f, 0.0f, 0.0f)));
    // Each pair is an index into the materials and the mesh drawn with it, so the moved box is
    // steel and the centred one wood.
    body.meshes = {{0, offset}, {1, box}};
    meshkit::KitNode slide;
    slide.name = "Slide";
    // The parent is given by its index in the nodes list, so Body has to stay first.
    slide.parent = 0;
    slide.translation = {0.0f, 0.04f, 0.0f};
    slide.meshes = {{0, meshkit::Tube({{0, 0, -0.1f}, {0, 0, 0.1f}}, 0.01f)}};
    m.nodes = {body, slide};
    return m;
}

// An empty result means the writer failed, and its reason is shown with the failure. The check
// does not stop the test, so the caller still gets the empty string.
std::string Bytes(const meshkit::KitModel& m) {
    std::string error;
    std::string bytes = meshkit::GlbBytes(m, error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

TEST(MeshModel, ReadsBackWhatTheKitWrote) {
    const meshkit::KitModel kit = TwoNodeModel();
    std::string error;
    const auto model = ReadMeshModel(Bytes(kit), error);
    ASSERT_NE(model, nullptr) << error;
    ASSERT_EQ(model->nodes.size(), 2u);
    // An empty name picks the first node, while an unknown name gives null and no fallback.
    EXPECT_EQ(model->FindNode(""), &model->nodes[0]);
    EXPECT_EQ(model->FindNode("Slide"), &model->nodes[1]);
    EXPECT_EQ(model->FindNode("Barrel"), nullptr);
    EXPECT_EQ(model->TriangleCount(), kit.TriangleCount());
    const MeshNode& body = *model->FindNode("Body");
    ASSERT_EQ(body.parts.size(), 2u);
    // Same vertices, on the same side: the file's mirrored X is mirrored back.
    const meshkit::TriMesh& written = kit.nodes[0].meshes[0].second;
    const Mesh& read = body.parts[0].mesh;
    // The loop uses one index for both lists, so a difference in length has to stop the test here.
    ASSERT_EQ(read.vertices.size(), written.positions.size());
    for (std::size_t i = 0; i < read.vertices.size(); ++i) {
        EXPECT_NEAR(glm::distance(read.vertices[i].position, written.positions[i]), 0.0f, 1e-6f);
        EXPECT_NEAR(glm::distance(read.vertices[i].normal, written.normals[i]), 0.0f, 1e-5f);
    }
    // Mirroring one axis turns a triangle's winding round, so equal indices show that the corner
    // order was restored along with the positions.
    EXPECT_EQ(read.indices, written.indices);
    // The extent is measured from the node's origin, not from the middle of the box: an offset of
    // 0.1 plus half of the 0.04 width gives 0.12.
    EXPECT_NEAR(read.halfExtents.x, 0.12f, 1e-5f);
    // Materials: the engine's settings from the extras, the texture left to bind.
    const MeshPart& steel = body.parts[0];
    EXPECT_EQ(steel.material.shader, ShaderKind::LitMetal);
    // Colours come back as fractions of 255: the red of #383b41 is 0x38, or 56 / 255, about 0.22.
    EXPECT_NEAR(steel.material.GetColor(Material::kColor).r, 0x38 / 255.0f, 1e-3f);
    EXPECT_NEAR(steel.material.GetColor(Material::kSpecColor).g, 0xea / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(steel.material.shininess, 90.0f);
    EXPECT_EQ(steel.texturePath, "Texture/Steel");
    const MeshPart& wood = body.parts[1];
    // No shader was named for wood, and it reads back as plain Lit.
    EXPECT_EQ(wood.material.shader, ShaderKind::Lit);
    EXPECT_EQ(wood.material.tiling, glm::vec2(2.0f, 3.0f));
    EXPECT_TRUE(wood.texturePath.empty());
}

TEST(MeshModel, RefusesFilesItCannotUseWithTheReason) {
    const std::string good = Bytes(TwoNodeModel());
    std::string badJson = good;
    // A GLB has a 12-byte header and then an 8-byte chunk header, so byte 20 is the start of the
    // JSON text. Replacing the same number of bytes keeps the stated lengths right, and only the
    // parsing can fail.
    badJson.replace(20, 8, "@@@@@@@@");
    meshkit::KitModel empty;
    // A node without meshes is still written as a well-formed file, so the refusal comes from the
    // check for triangles.
    empty.nodes.push_back({});
    empty.nodes[0].name = "Nothing";
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty file", "", "not a glTF binary"},
        {"a PNG", "\x89PNG\r\n\x1a\n0000000000", "not a glTF binary"},
        {"cut short", good.substr(0, good.size() / 2), ""},
        {"broken JSON chunk", badJson, ""},
        {"no triangles", Bytes(empty), "no triangles to draw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ReadMeshModel(c.bytes, error), nullptr);
        EXPECT_FALSE(error.empty());
        // An empty reason is found in any text, so the cut and broken JSON cases ask only for some
        // message, on one line.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

class MeshRendererFileTest : public ::testing::Test {
protected:
    // Files, search path and the ready texture are all in place before a test adds its first
    // renderer. The scope is built from the world, so the world must be declared before it.
    MeshRendererFileTest() : scope(world) {
        RegisterEngineTypes();
        Log::AddSink(log);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("mesh_model_test_" + std::to_string(::getpid()));
        fs::create_directories(dir / "Mesh");
        std::ofstream(dir / "Mesh" / "Two.glb", std::ios::binary) << Bytes(TwoNodeModel());
        std::ofstream(dir / "Mesh" / "Broken.glb", std::ios::binary) << "glTF but not really";
        resources.AddSearchPath(dir.string());
        // The steel texture is handed over as a finished sprite, so the material's path resolves
        // without an image file on disk.
        resources.Add("Texture/Steel", Sprite::Solid(4, 4, Color{}, "Texture/Steel"));
        world.AddSystem<HeadlessRenderer>();
    }
    ~MeshRendererFileTest() override {
        Log::RemoveSink(log);
        // With an error code remove_all reports failure instead of throwing, which would end the
        // program if it happened in a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    MeshRenderer& Add(const char* file, const char* node) {
        auto& r = world.CreateObject(node).AddComponent<MeshRenderer>();
        r.SetMeshFile(file);
        r.SetMeshNode(node);
        return r;
    }
    const RenderFrame& Frame() {
        // Stepping the world is what makes the renderer collect its items, so renderers added
        // since the last call show up only after this.
        world.Step(1.0f / 60.0f);
        return world.GetSystem<HeadlessRenderer>()->frame();
    }

    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
    // Members are destroyed in reverse order, so the scope ends while the world it refers to still
    // exists.
    World world;
    CurrentWorldScope scope;
    Resources& resources = world.AddSystem<Resources>();
    fs::path dir;
};

TEST_F(MeshRendererFileTest, DrawsEachPartOfItsNodeWithThePartsMaterial) {
    MeshRenderer& body = Add("Mesh/Two", "Body");
    Add("Mesh/Two", "Slide");
    const RenderFrame& f = Frame();
    // Two parts of Body and one of Slide make three items.
    ASSERT_EQ(f.opaque.size(), 3u);
    EXPECT_EQ(log->ErrorCount(), 0);
    ASSERT_EQ(body.parts().size(), 2u);
    // The steel part's texture is the one the resources hold; both nodes read one file.
    EXPECT_EQ(body.parts()[0].material.texture, resources.Load<Sprite>("Texture/Steel"));
    // Slide's item must have the same owner as Body's, which holds only if both renderers share
    // one loaded model.
    for (const MeshItem& item : f.opaque)
        EXPECT_EQ(item.owner, body.model().get());
}

TEST_F(MeshRendererFileTest, AFileOrNodeThatCannotBeUsedIsOneLineAndDrawsNothing) {
    struct Case {
        const char* file;
        const char* node;
        const char* said;
    };
    const Case cases[] = {
        {"Mesh/Broken", "Body", "Broken.glb"},
        {"Mesh/Missing", "Body", "Mesh/Missing"},
        {"Mesh/Two", "Barrel", "has no node \"Barrel\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The world lasts through all cases, and the second renderer of each case stays in it.
        // Expecting one error after this shows that a renderer that failed earlier does not report
        // again in later frames.
        log->Clear();
        MeshRenderer& r = Add(c.file, c.node);
        const RenderFrame& f = Frame();
        EXPECT_TRUE(f.opaque.empty());
        EXPECT_TRUE(r.parts().empty());
        ASSERT_EQ(log->ErrorCount(), 1);
        EXPECT_TRUE(log->ContainsPart(c.said));
        // Another renderer of the same file says nothing more.
        Add(c.file, c.node);
        Frame();
        // A bad file is reported once however many renderers name it, but a missing node is
        // reported by each renderer, hence 2. The std::string makes this compare text and not
        // pointers.
        EXPECT_EQ(log->ErrorCount(), c.node == std::string("Barrel") ? 2 : 1);
        world.Destroy(&r.gameObject());
    }
}

} // namespace
} // namespace engine
