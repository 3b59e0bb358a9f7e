// Scene and template files: what a file builds, the errors with their positions, the all or
// nothing rule for bad files, references (forward, relative, component, template, missing),
// and templates instantiated at a pose.
#include "engine/platform/resources.h"
#include "engine/scene/object_count_scan.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template_library.h"

#include "tests/engine/scene_test_types.h"

#include <fmt/format.h>
#include <glm/gtc/epsilon.hpp>

#include <filesystem>
#include <fstream>
#include <memory>

namespace engine::scene_test {
namespace {

class SceneFileTest : public SceneFixture {
protected:
    // The base class is built first, so its world already exists when this initializer adds the
    // scene manager to it. The tests reach scenes and templates through this one reference.
    SceneManager& scenes = world.AddSystem<SceneManager>(world);
};

TEST_F(SceneFileTest, BuildsObjectsTransformsAndFields) {
    ASSERT_TRUE(scenes.LoadFromText("Main", R"({
      "scene": "Main", // comments are fine
      "objects": [
        {"name": "Root", "tag": "Player", "transform": {"position": [1, 2, 3],
                                                        "rotation": [0, 90, 0],
                                                        "scale": [2, 2, 2]},
         "children": [{"name": "Hidden", "active": false}],
         "components": [{"type": "TestThing", "enabled": false, "speed": 4.5, "count": 3,
                         "label": "hi"}]}
      ]})"));
    EXPECT_EQ(scenes.activeSceneName(), "Main");
    SceneObject* root = world.Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(root->transform().localScale(), glm::vec3(2, 2, 2));
    // A turn of 90 degrees about Y takes the forward axis from +Z to +X. The check has a tolerance
    // because the angle goes through sine and cosine; position and scale are compared exactly.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(root->transform().forward(), glm::vec3(1, 0, 0), 1e-5f)));
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_FALSE(root->GetChild(0)->activeSelf());
    // Find passes over inactive objects. The child does exist, as the line above shows, but it has
    // to be reached through its parent.
    EXPECT_EQ(world.Find("Hidden"), nullptr);
    auto* thing = root->GetComponent<TestThing>();
    ASSERT_NE(thing, nullptr);
    EXPECT_FALSE(thing->enabled());
    EXPECT_EQ(thing->speed, 4.5f);
    EXPECT_EQ(thing->count, 3);
    EXPECT_EQ(thing->label, "hi");
    EXPECT_EQ(root->sceneId(), scenes.activeSceneId());
    EXPECT_TRUE(Errors().empty());
}

// Each bad file gives one error at the right place, and nothing of it reaches the world.
TEST_F(SceneFileTest, BadFilesGiveOneErrorWithPositionAndAreNotUsed) {
    // An object from before the loads. The count staying at 1 after each case shows that a failed
    // load neither adds anything nor clears what was there.
    world.CreateObject("Before");
    const std::string head = "{\"scene\": \"Bad\", \"objects\": [\n";
    // The position tells what is at fault. A bad value is marked where the value starts: in the
    // case with position [1, 2] the bracket is at column 43. An unknown key is marked at the key,
    // such as "colour" at column 17, and a missing name at the object's opening brace, column 3.
    struct Case {
        const char* objects;
        const char* error;
    } cases[] = {
        {R"(  {"name": "A"}
  {"name": "B"}
]})",
         "Bad.json:3:3: expected ',' or ']' after a list item"},
        {R"(  {"name": "A", "components": [
      {"type": "TestThing", "speed": "fast"}]}
]})",
         "Bad.json:3:38: TestThing.speed: expected a number"},
        {R"(  {"name": "A", "components": [
      {"type": "TestThing", "count": 1.5}]}
]})",
         "Bad.json:3:38: TestThing.count: expected a whole number"},
        {R"(  {"name": "A", "components": [
      {"type": "Rotatr"}]}
]})",
         "Bad.json:3:16: unknown component type \"Rotatr\""},
        {R"(  {"name": "A", "components": [
      {"type": "TestPart", "valu": 2}]}
]})",
         "Bad.json:3:28: unknown field \"valu\" of TestPart (its fields: value)"},
        {R"(  {"name": "A", "components": [
      {"type": "TestPart", "enabled": false}]}
]})",
         "Bad.json:3:28: TestPart has no enabled flag (only behaviours do)"},
        {R"(  {"name": "A", "transform": {"position": [1, 2]}}
]})",
         "Bad.json:2:43: expected a list of 3 numbers [x, y, z]"},
        {R"(  {"name": "A", "colour": "red"}
]})",
         "Bad.json:2:17: unknown key \"colour\" in an object"},
        {R"(  {"tag": "A"}
]})",
         "Bad.json:2:3: an object needs a \"name\""},
        {R"(  {"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}
]})",
         "Bad.json:2:68: unknown component type \"Nope\""},
        {R"(  {"name": "A", "active": "yes"}
]})",
         "Bad.json:2:27: expected true or false"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, or the errors of earlier cases would be counted again below.
        log->Clear();
        EXPECT_FALSE(scenes.LoadFromText("Bad", head + c.objects)) << c.objects;
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << c.objects;
        // rfind with position 0 tests whether the message starts with the expected text, so the
        // file name and position must come first while the message may go on after it.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        EXPECT_EQ(world.objectCount(), 1u) << c.objects;
        EXPECT_EQ(world.Find("A"), nullptr);
        // No scene has loaded yet in this test, so the name must still be empty: a failed load
        // does not become the active scene.
        EXPECT_EQ(scenes.activeSceneName(), "");
    }
}

TEST_F(SceneFileTest, NumbersThatDoNotFitTheirFieldAreErrorsWithPosition) {
    const std::string head = "{\"scene\": \"Bad\", \"objects\": [\n";
    // These numbers are valid JSON but too large for the field. A float ends near 3.4028e38, so
    // 3.5e38 is just past it. 4294967299 is 2^32 + 3 and would turn into 3 if cut to 32 bits;
    // 18446744073709551615 is 2^64 - 1 and would turn into -1. For a vector the position is that
    // of the whole list, not of the one bad number.
    struct Case {
        const char* objects;
        const char* error;
    } cases[] = {
        {R"(  {"name": "A", "transform": {"position": [0, 3.5e38, 0]}}]})",
         "Bad.json:2:43: number out of range"},
        {R"(  {"name": "A", "transform": {"scale": [1, 1, -1e39]}}]})",
         "Bad.json:2:40: number out of range"},
        {R"(  {"name": "A", "components": [{"type": "TestThing", "speed": 1e300}]}]})",
         "Bad.json:2:63: TestThing.speed: number out of range"},
        {R"(  {"name": "A", "components": [{"type": "TestThing", "count": 4294967299}]}]})",
         "Bad.json:2:63: TestThing.count: number out of range"},
        {R"(  {"name": "A", "components": [{"type": "TestThing", "count": -2147483649}]}]})",
         "Bad.json:2:63: TestThing.count: number out of range"},
        {R"(  {"name": "A", "components": [{"type": "TestThing", "count": 18446744073709551615}]}]})",
         "Bad.json:2:63: TestThing.count: number out of range"},
    };
    for (const Case& c : cases) {
        log->Clear();
        EXPECT_FALSE(scenes.LoadFromText("Bad", head + c.objects)) << c.objects;
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << c.objects;
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        EXPECT_EQ(world.Find("A"), nullptr);
    }
    // The extremes that do fit are taken as written.
    ASSERT_TRUE(
        scenes.LoadFromText("Fits", R"({"scene": "Fits", "objects": [{"name": "A", "components": [
          {"type": "TestThing", "speed": -3.4e38, "count": -2147483648}]}]})"));
    auto* thing = world.Find("A")->GetComponent<TestThing>();
    EXPECT_FLOAT_EQ(thing->speed, -3.4e38f);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    EXPECT_EQ(thing->count, -2147483647 - 1);
}

TEST_F(SceneFileTest, FileKindAndNameMustMatch) {
    // The name passed to LoadFromText is the one the file must give itself, and it also makes the
    // file name in the messages: "Main" becomes Main.json.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"scene": "Other"})", "Main.json:1:11: the file names itself \"Other\""},
        {R"({"template": "Main", "object": {"name": "X"}})", "this is a template file"},
        {R"({"scene": "Main", "object": []})", "Main.json:1:19: unknown key \"object\""},
        {R"([])", "Main.json:1:1: expected an object"},
        {R"({"objects": []})", "Main.json:1:1: missing \"scene\": add \"scene\": \"Main\""},
    };
    for (const Case& c : cases) {
        log->Clear();
        EXPECT_FALSE(scenes.LoadFromText("Main", c.text));
        ASSERT_EQ(Errors().size(), 1u);
        // Searches anywhere in the message, unlike the prefix checks above, because the template
        // case lists its text without a position.
        EXPECT_NE(Errors()[0].find(c.error), std::string::npos) << Errors()[0];
    }
}

TEST_F(SceneFileTest, ReferencesResolveForwardRelativeAndByComponent) {
    // A path with or without a leading slash starts at the top of the file; one that starts with
    // "./" or "../" starts at the object holding the component. So "./Child/.." on First is First
    // again, and "Later/Deep/.." is Later. The load still succeeds although one reference fails.
    ASSERT_TRUE(scenes.LoadFromText("Main", R"({"scene": "Main", "objects": [
      {"name": "First", "components": [
        {"type": "TestThing", "target": "Later/Deep", "part": "/Later",
         "targets": ["First", "./Child", "./Child/..", "Later/Deep/.."]}],
       "children": [{"name": "Child", "components": [
         {"type": "TestThing", "target": "../../Later"}]}]},
      {"name": "Later", "components": [{"type": "TestPart", "value": 7}],
       "children": [{"name": "Deep"}]}
    ]})"));
    // The one error: from Child, "../.." is above First, and ".." never leaves the file.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("no object at path \"../../Later\""), std::string::npos);
    SceneObject* first = world.Find("First");
    auto* thing = first->GetComponent<TestThing>();
    EXPECT_EQ(thing->target.get(), world.Find("Deep"));
    // The path names an object, but the field holds a component, so the result is the TestPart
    // found on Later.
    ASSERT_TRUE(thing->part);
    EXPECT_EQ(thing->part->value, 7);
    ASSERT_EQ(thing->targets.size(), 4u);
    EXPECT_EQ(thing->targets[0].get(), first);
    EXPECT_EQ(thing->targets[1].get(), world.Find("Child"));
    EXPECT_EQ(thing->targets[2].get(), first);
    EXPECT_EQ(thing->targets[3].get(), world.Find("Later"));
    // Fields are read before any Awake, so a forward reference is there at Awake.
    EXPECT_TRUE(thing->targetAtAwake);
    EXPECT_FALSE(world.Find("Child")->GetComponent<TestThing>()->target);
}

// A reference that does not resolve is one error at its value; the field keeps its default
// and everything else loads.
TEST_F(SceneFileTest, MissingReferencesAreLoggedAndLeftAtTheirDefault) {
    // Returns true in spite of three bad references: they are logged and counted, but unlike a
    // syntax or type error they do not refuse the file.
    ASSERT_TRUE(scenes.LoadFromText("Main", R"({"scene": "Main", "objects": [
      {"name": "A", "components": [{"type": "TestThing",
        "target": "Nowhere",
        "part": "B",
        "spawn": "NoSuchTemplate",
        "speed": 2}]},
      {"name": "B"}
    ]})"));
    EXPECT_EQ(scenes.lastReferenceErrors(), 3);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    // Fields are read in the order they are written.
    EXPECT_EQ(errors[0],
              "Main.json:3:19: TestThing.target on \"A\": no object at path \"Nowhere\"");
    // Here the path is good and B is found; what fails is the second step, looking for the field's
    // component type on it.
    EXPECT_EQ(errors[1], "Main.json:4:17: TestThing.part on \"A\": object \"B\" has no component "
                         "of the field's type");
    EXPECT_EQ(errors[2],
              "Main.json:5:18: TestThing.spawn on \"A\": no template named \"NoSuchTemplate\"");
    auto* thing = world.Find("A")->GetComponent<TestThing>();
    EXPECT_FALSE(thing->target);
    EXPECT_FALSE(thing->part);
    // speed is written after the three bad references, so its value shows that reading went on
    // past them.
    EXPECT_EQ(thing->speed, 2.0f);
    EXPECT_NE(world.Find("B"), nullptr);
}

TEST_F(SceneFileTest, ResourcesResolveThroughTheWorldsResources) {
    // Has to be in the world, with the sprite added, before the load, because names are looked up
    // while the scene is being built.
    auto& resources = world.AddSystem<Resources>();
    auto dot = std::make_shared<TestSprite>();
    resources.Add("Texture/Dot", dot);
    ASSERT_TRUE(scenes.LoadFromText("Main", R"({"scene": "Main", "objects": [
      {"name": "A", "components": [{"type": "TestThing", "sprite": "Texture/Dot"}]},
      {"name": "B", "components": [{"type": "TestThing", "sprite": "Texture/None"}]},
      {"name": "C", "components": [{"type": "TestThing", "sprite": null}]}]})"));
    EXPECT_EQ(world.Find("A")->GetComponent<TestThing>()->sprite, dot);
    EXPECT_EQ(world.Find("B")->GetComponent<TestThing>()->sprite, nullptr);
    // Only B counts. The null on C is a valid way to say there is no sprite and gives no error.
    EXPECT_EQ(scenes.lastReferenceErrors(), 1);
    // Looks through all logged errors for the one with the position, so the test does not depend
    // on how many lines a missing resource logs.
    bool positioned = false;
    for (const std::string& e : Errors())
        positioned = positioned || e.rfind("Main.json:3:68: TestThing.sprite on \"B\"", 0) == 0;
    EXPECT_TRUE(positioned);
}

// Five objects: Gun, Barrel, Muzzle, Grip and Sight. The target's path starts with the root's own
// name, the part's path is relative to the root. The root's position of 9, 9, 9 is there to be
// replaced by the pose given to Instantiate.
constexpr const char* kGunTemplate = R"({"template": "Gun", "object": {
  "name": "Gun", "transform": {"position": [9, 9, 9], "scale": [2, 2, 2]},
  "components": [{"type": "TestThing", "target": "Gun/Barrel/Muzzle", "part": "./Grip"}],
  "children": [
    {"name": "Barrel", "transform": {"position": [0, 0, 1]},
     "children": [{"name": "Muzzle", "transform": {"position": [0, 0, 0.5]}}]},
    {"name": "Grip", "components": [{"type": "TestPart", "value": 3}]},
    {"name": "Sight"}
  ]}})";

TEST_F(SceneFileTest, TemplateInstantiatesAtAPoseWithItsOwnReferences) {
    ASSERT_TRUE(scenes.templates().AddFromText("Gun", kGunTemplate));
    const SceneTemplate* gun = scenes.templates().Find("Gun");
    ASSERT_NE(gun, nullptr);
    SceneObject* a = world.Instantiate(*gun, {10, 0, 0}, EulerToQuat({0, 90, 0}));
    // glm::quat takes w first, so 1, 0, 0, 0 is no rotation.
    SceneObject* b = world.Instantiate(*gun, {-10, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    // Two instances of five objects each.
    EXPECT_EQ(world.objectCount(), 10u);
    // The pose replaces the position written in the template, while the scale of 2 from the file
    // is kept.
    EXPECT_EQ(a->transform().position(), glm::vec3(10, 0, 0));
    EXPECT_EQ(a->transform().localScale(), glm::vec3(2, 2, 2));
    // The muzzle sits 1.5 along the gun's forward, scaled by 2; turned 90 degrees that is +X.
    const glm::vec3 muzzle = a->FindDescendant("Barrel/Muzzle")->transform().position();
    // Barrel at 1 and Muzzle at 0.5 add up to 1.5; the root's scale makes that 3, and from x = 10
    // it ends at 13.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(muzzle, glm::vec3(13, 0, 0), 1e-4f))) << muzzle.x;
    // Each instance's references point into that instance.
    for (SceneObject* inst : {a, b}) {
        auto* thing = inst->GetComponent<TestThing>();
        // Two instances share the same paths and names, so a lookup through the whole world could
        // find the other one's muzzle. Each must find its own.
        EXPECT_EQ(thing->target.get(), inst->FindDescendant("Barrel/Muzzle"));
        EXPECT_EQ(thing->part.get(), inst->FindDescendant("Grip")->GetComponent<TestPart>());
        EXPECT_EQ(thing->awakes, 1);
        EXPECT_TRUE(thing->targetAtAwake);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneFileTest, ScenesReferenceTemplatesByName) {
    // Added before the scene loads, since a spawn name that is not in the library at that time is
    // a reference error.
    ASSERT_TRUE(scenes.templates().AddFromText("Gun", kGunTemplate));
    ASSERT_TRUE(scenes.LoadFromText("Main", R"({"scene": "Main", "objects": [
      {"name": "Rack", "components": [{"type": "TestThing", "spawn": "Gun"}]}]})"));
    auto* rack = world.Find("Rack")->GetComponent<TestThing>();
    ASSERT_TRUE(rack->spawn);
    // The field points at the library's own template and not at a copy, so the library has to
    // outlive its use.
    EXPECT_EQ(rack->spawn.recipe, scenes.templates().Find("Gun"));
    SceneObject* made = world.Instantiate(*rack->spawn.recipe, {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(made, nullptr);
    // An object made from a template while the scene is active belongs to that scene, just like
    // the objects listed in its file.
    EXPECT_EQ(made->sceneId(), scenes.activeSceneId());
}

TEST_F(SceneFileTest, TemplateReferenceErrorsAreLoggedOncePerField) {
    // The template is accepted although its path leads nowhere: a bad reference does not make the
    // file bad.
    ASSERT_TRUE(scenes.templates().AddFromText("Shell", R"({"template": "Shell", "object": {
      "name": "Shell", "components": [{"type": "TestThing", "target": "Shell/Gone"}]}})"));
    for (int i = 0; i < 3; ++i)
        world.Instantiate(*scenes.templates().Find("Shell"), {}, glm::quat(1, 0, 0, 0));
    // Three instances meet the same bad path, but the error is logged once in all. Each instance
    // is still built, with the field left unset.
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(world.objectCount(), 3u);
}

TEST_F(SceneFileTest, TemplatesThatMultiplyPastTheCapBuildNothing) {
    // T0 holds two T1, each holding two T2, ... T24 is one object: 2^25 - 1 in all.
    constexpr int kLevels = 25;
    for (int i = 0; i < kLevels; ++i) {
        const std::string name = "T" + std::to_string(i);
        // Names a template that is not added until the next round. That is accepted, so names
        // inside templates are looked up when something is built and not when the text is added.
        const std::string next = "{\"template\": \"T" + std::to_string(i + 1) + "\"}";
        const std::string children =
            i + 1 < kLevels ? ", \"children\": [" + next + ", " + next + "]" : "";
        ASSERT_TRUE(scenes.templates().AddFromText(name, "{\"template\": \"" + name +
                                                             "\", \"object\": {\"name\": \"" +
                                                             name + "\"" + children + "}}"))
            << name;
    }
    ASSERT_TRUE(
        scenes.LoadFromText("Small", R"({"scene": "Small", "objects": [{"name": "Keep"}]})"));
    log->Clear();
    // The refusal must come before anything is created: the result is null, one error is logged,
    // and the count below is still the single Keep.
    EXPECT_EQ(world.Instantiate(*scenes.templates().Find("T0"), {}, glm::quat(1, 0, 0, 0)),
              nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("more than 100000 objects"), std::string::npos) << Errors()[0];
    EXPECT_EQ(world.objectCount(), 1u);

    // A scene that would expand past the cap is refused, and the one in place stays.
    log->Clear();
    // The file itself lists just two entries; the cap applies to what they expand to. The old
    // scene must not be cleared until the new one is known to fit.
    EXPECT_FALSE(scenes.LoadFromText(
        "Huge", R"({"scene": "Huge", "objects": [{"name": "A"}, {"template": "T3"}]})"));
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_NE(world.Find("Keep"), nullptr);
    EXPECT_EQ(scenes.activeSceneName(), "Small");

    // Below the cap it builds whole: T14 is 2^11 - 1 objects.
    log->Clear();
    ASSERT_NE(world.Instantiate(*scenes.templates().Find("T14"), {}, glm::quat(1, 0, 0, 0)),
              nullptr);
    // Keep plus the 2047 objects of T14, so the refused builds left nothing behind.
    EXPECT_EQ(world.objectCount(), 1u + 2047u);
    EXPECT_TRUE(Errors().empty());
}

// A file that lists more objects than one build may create is refused before it is parsed, at
// the first object past the cap, and the scene in place stays.
TEST_F(SceneFileTest, AFileOfTooManyObjectsIsRefusedBeforeItIsParsed) {
    ASSERT_TRUE(
        scenes.LoadFromText("Small", R"({"scene": "Small", "objects": [{"name": "Keep"}]})"));
    std::string text = R"({"scene": "Huge", "objects": [)";
    for (std::uint64_t i = 0; i <= kMaxObjectsPerBuild; ++i)
        text += i ? ",\n{\"name\": \"A\"}" : "\n{\"name\": \"A\"}";
    text += "]}";
    log->Clear();
    EXPECT_FALSE(scenes.LoadFromText("Huge", text));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("Huge.json:100002:", 0), 0u) << Errors()[0];
    EXPECT_NE(Errors()[0].find("more than 100000 objects in one file"), std::string::npos);
    EXPECT_NE(world.Find("Keep"), nullptr);
    EXPECT_EQ(scenes.activeSceneName(), "Small");
}

// The count taken from the text before the parse: only the elements of "objects" and
// "children" arrays, at any depth, are objects; strings and comments that look like them are
// not; text it cannot follow is left to the parser.
TEST(ObjectCountScanTest, CountsTheListedObjectsOnly) {
    // The position is that of the third object, the first past the cap. In the nested case the
    // outer object is the first and its two children are the second and third, so the error is at
    // 2:3. Columns count characters: the é takes two bytes in UTF-8 but moves the column by one,
    // giving 35. Unbalanced brackets after the cap is passed change nothing; before the list they
    // stop the count, and the text passes.
    struct Case {
        const char* text;
        bool within; // with a cap of 2
        const char* where;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A"}, {"name": "B"}]})", true, ""},
        {R"({"objects": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})", false, "f.json:1:44:"},
        {"{\"objects\": [{\"children\": [{},\n  {}]}]}", false, "f.json:2:3:"},
        {R"({"objects": [{"components": [{}, {}, {}], "children": []}]})", true, ""},
        {R"({"objects": [{"name": "{ { {"}, {"name": "objects: [{},{},{}]"}]})", true, ""},
        {"{\"objects\": [{} /* {}, {} */, {} // {}, {}\n]}", true, ""},
        {R"({"tags": [{}, {}, {}], "objects": []})", true, ""},
        {R"({"name": "\"objects\"", "objects": [{}, {}]})", true, ""},
        {R"({"name": "é", "objects": [{}, {}, {}]})", false, "f.json:1:35:"}, // characters
        {R"({"objects": [{}, {}, {}]]]]})", false, "f.json:1:22:"},
        {R"({"objects": [{}, {}, "unclosed)", true, ""},
        {R"(]]]] {"objects": [{}, {}, {}]})", true, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ObjectCountWithin(c.text, "f.json", 2, error), c.within) << c.text;
        // A text within the cap has no position to check, so its where is empty and the error is
        // not looked at.
        if (!c.within) {
            EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
            EXPECT_NE(error.find("more than 2 objects in one file; nothing is built"),
                      std::string::npos);
        }
    }
}

// A library filled elsewhere and moved in: its templates build the ones they name from the
// library they now belong to (the first one is gone), and a name taken here keeps this one's.
TEST_F(SceneFileTest, TemplatesMovedToAnotherLibraryResolveTheirNamesThere) {
    // The object has another name than its template, so the end of the test can tell which of the
    // two Shell templates was kept.
    ASSERT_TRUE(scenes.templates().AddFromText("Shell", R"({"template": "Shell", "object": {
      "name": "KeptShell"}})"));
    {
        auto other = std::make_unique<TemplateLibrary>();
        // Names Mag before Mag is added, so the name is still just a name here and has to be
        // looked up later, in whichever library holds the Gun by then.
        ASSERT_TRUE(other->AddFromText("Gun", R"({"template": "Gun", "object": {"name": "Gun",
          "children": [{"template": "Mag"}]}})"));
        ASSERT_TRUE(other->AddFromText("Mag", R"({"template": "Mag", "object": {"name": "Mag"}})"));
        ASSERT_TRUE(other->AddFromText("Shell", R"({"template": "Shell", "object": {
          "name": "OtherShell"}})"));
        // Counts the templates actually taken: Gun and Mag. Shell is refused because the name is
        // in use here.
        EXPECT_EQ(scenes.templates().Adopt(std::move(*other)), 2);
        // The source ends up empty, the refused Shell included, so nothing can be fetched from it
        // afterwards.
        EXPECT_EQ(other->size(), 0u);
        EXPECT_EQ(other->Find("Gun"), nullptr);
    }
    // The Shell that was here, plus Gun and Mag.
    EXPECT_EQ(scenes.templates().size(), 3u);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("a template named \"Shell\" is already loaded"), std::string::npos)
        << Errors()[0];
    SceneObject* gun =
        world.Instantiate(*scenes.templates().Find("Gun"), {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(gun, nullptr);
    EXPECT_NE(world.Find("Mag"), nullptr) << "the Gun holds its Mag";
    EXPECT_NE(world.Instantiate(*scenes.templates().Find("Shell"), {}, glm::quat(1, 0, 0, 0)),
              nullptr);
    EXPECT_NE(world.Find("KeptShell"), nullptr);
    // Still the one error about Shell: building the Gun with its Mag and the kept Shell logged
    // nothing more.
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(SceneFileTest, LibraryLoadsAFolderAndSkipsBadOrDuplicateFiles) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / fmt::format("scene_templates_{}", ::getpid());
    std::filesystem::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so each file is complete
    // on disk before LoadFolder reads it.
    auto write = [&](const char* file, const std::string& text) {
        std::ofstream(dir / file) << text;
    };
    write("Gun.json", kGunTemplate);
    write("Broken.json", "{\"template\": \"Broken\", \"object\": {\"name\": \"B\",}}");
    write("Misnamed.json", "{\"template\": \"Other\", \"object\": {\"name\": \"M\"}}");
    write("notes.txt", "not a template");
    // A library of its own, apart from the one in the scene manager, yet its errors arrive in the
    // same log.
    TemplateLibrary library;
    // Returns the number of templates loaded. Each bad file is skipped by itself, and notes.txt is
    // passed over without an error because it is not a .json file.
    EXPECT_EQ(library.LoadFolder(dir.string()), 1);
    EXPECT_NE(library.Find("Gun"), nullptr);
    EXPECT_EQ(library.Find("Broken"), nullptr);
    // The same text loaded well from the folder, so what is refused here is the name being taken a
    // second time.
    EXPECT_FALSE(library.AddFromText("Gun", kGunTemplate));
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    // Errors are checked by index, so this needs the folder to be read with Broken before
    // Misnamed, as in order of name. Column 47 is the closing brace right after the trailing
    // comma.
    EXPECT_NE(errors[0].find("Broken.json:1:47: a trailing comma"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Misnamed.json:1:14: the file names itself"), std::string::npos);
    EXPECT_NE(errors[2].find("already loaded"), std::string::npos);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine::scene_test
