// State dump: the document's shape, registered fields by name, static registries, atomic write.
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/state_dump.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::Json;
using engine::test::Harness;

// As a Behaviour this carries the enabled flag; DumpPart below derives from plain Component and
// has none. The pair covers both shapes of a dumped component.
struct DumpProbe : engine::Behaviour {
    int shots = 3;
    std::string label = "ready";
};

struct DumpPart : engine::Component {
    float weight = 1.5f;
};

// Static fields outlive a test, so without the reset registered below a changed value would carry
// over into the next one.
struct DumpStatus {
    static inline int Screen = 0;
    static inline std::string Mode = "Single";
};

// More than one test calls this in the same process; the BeginModule check keeps the later calls
// from registering the types again.
void RegisterDumpTestTypes() {
    auto& r = engine::TypeRegistry::Instance();
    if (!r.BeginModule("tests/dump_state"))
        return;
    r.Component<DumpProbe>("DumpProbe")
        .Field("shots", &DumpProbe::shots)
        .Field("label", &DumpProbe::label);
    r.Component<DumpPart>("DumpPart").Field("weight", &DumpPart::weight);
    r.Static("DumpStatus")
        .Field("Screen", &DumpStatus::Screen)
        .Field("Mode", &DumpStatus::Mode)
        .Reset([] {
            DumpStatus::Screen = 0;
            DumpStatus::Mode = "Single";
        });
}

// The cast is unchecked: T must be the very type registered under the given name. Ownership of the
// new component moves to the object.
template <typename T>
T& AddRegistered(engine::SceneObject& o, const char* type) {
    auto c = engine::TypeRegistry::Instance().Create(type);
    return static_cast<T&>(o.AttachComponent(std::move(c)));
}

TEST(StateDump, ShowsClockRegistriesAndTheObjectTree) {
    RegisterDumpTestTypes();
    Harness h;
    // Set after the Harness is built, because building one resets the static registries and would
    // wipe the 4.
    DumpStatus::Screen = 4;
    auto& stand = h.world().CreateObject("Stand");
    stand.SetTag("Respawn");
    auto& gun = h.world().CreateObject("Gun", &stand);
    gun.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    auto& probe = AddRegistered<DumpProbe>(gun, "DumpProbe");
    probe.shots = 7;
    probe.SetEnabled(false);
    AddRegistered<DumpPart>(gun, "DumpPart");
    h.world().CreateObject("Hidden").SetActive(false);
    // The scale must be in place before the steps, since it shapes how much time they add.
    h.world().time().timeScale = 0.5f;
    h.Step(3);

    const Json d = h.Dump();
    EXPECT_EQ(d["frame"], 3);
    // Three steps of 1/60 s at half speed give 0.025 s, while the frame count above ignores the
    // scale.
    EXPECT_NEAR(d["time"].get<double>(), 3.0 / 60.0 * 0.5, 1e-6);
    EXPECT_EQ(d["timeScale"], 0.5);
    EXPECT_EQ(d["registries"]["DumpStatus"], (Json{{"Screen", 4}, {"Mode", "Single"}}));

    // Only the roots, Stand and Hidden, are listed here; Gun appears among Stand's children.
    ASSERT_EQ(d["objects"].size(), 2u);
    const Json& s = d["objects"][0];
    EXPECT_EQ(s["name"], "Stand");
    EXPECT_EQ(s["tag"], "Respawn");
    EXPECT_EQ(s["active"], true);
    EXPECT_EQ(d["objects"][1]["active"], false);
    ASSERT_EQ(s["children"].size(), 1u);
    const Json& g = s["children"][0];
    EXPECT_EQ(g["transform"]["position"], (Json{1.0, 2.0, 3.0}));
    ASSERT_EQ(g["components"].size(), 2u);
    // Components follow the order they were attached in. Comparing the whole object also catches
    // an unexpected extra field.
    EXPECT_EQ(g["components"][0],
              (Json{{"type", "DumpProbe"}, {"enabled", false}, {"shots", 7}, {"label", "ready"}}));
    // Components without the enabled flag show none.
    EXPECT_EQ(g["components"][1], (Json{{"type", "DumpPart"}, {"weight", 1.5}}));
}

TEST(StateDump, HarnessResetsStaticRegistries) {
    RegisterDumpTestTypes();
    // Changed before the Harness exists, so only its construction can bring "Single" back.
    DumpStatus::Mode = "Burst";
    Harness h;
    EXPECT_EQ(h.Dump()["registries"]["DumpStatus"]["Mode"], "Single");
}

TEST(StateDump, WritesAtomicallyAndReportsFailure) {
    namespace fs = std::filesystem;
    Harness h;
    h.world().CreateObject("Only");
    const fs::path dir = fs::temp_directory_path() / "gunstand_dump_test";
    // Starting without the folder means that the write has to create both missing levels of the
    // path itself.
    fs::remove_all(dir);
    const fs::path file = dir / "nested" / "dump.json";
    ASSERT_TRUE(engine::WriteStateDump(h.world(), file.string()));
    // The temporary name must be gone once the write has succeeded.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    std::ifstream in(file);
    const Json read = Json::parse(in);
    EXPECT_EQ(read["objects"][0]["name"], "Only");
    // A zero here makes the count of one below belong to the blocked write alone.
    EXPECT_EQ(h.ErrorCount(), 0);

    // A folder where the file should be: nothing written, one error.
    fs::create_directories(dir / "blocked.json");
    EXPECT_FALSE(engine::WriteStateDump(h.world(), (dir / "blocked.json").string()));
    EXPECT_EQ(h.ErrorCount(), 1);
    EXPECT_TRUE(h.log().ContainsPart("state dump: cannot"));
    fs::remove_all(dir);
}

} // namespace
