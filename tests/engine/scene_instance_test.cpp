// Template instances in scene and template files: the template's tree built in place, the
// entry's keys and overrides on top (read in the holding file), nesting, and the errors.
#include "engine/core/transform.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template_library.h"

#include "tests/engine/scene_test_types.h"

#include <glm/gtc/epsilon.hpp>

namespace engine::scene_test {
namespace {

// A gun-like template: a root with a behaviour whose fields point at its own parts.
constexpr const char* kPistol = R"({"template": "Pistol", "object": {
  "name": "Pistol", "tag": "Gun", "active": false,
  "transform": {"position": [1, 1, 1], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [
    {"type": "TestThing", "speed": 3, "label": "pistol", "target": "Pistol/Muzzle"},
    {"type": "TestPart", "value": 1},
    {"type": "TestPart", "value": 2}
  ],
  "children": [{"name": "Muzzle"}, {"name": "Grip"}]
}})";

// Loads small scene texts into the fixture's world and checks the objects that come out, or the
// exact errors in the log. A template is first added to the manager's library by name; a scene
// entry or another template then names it, and the build makes the template's tree, lays the
// entry's keys and overrides over it, and fills in references. Text of the wrong form is refused
// before the world changes, while a missing name or a loop found during the build costs one error
// and the rest is still made.
class SceneInstanceTest : public SceneFixture {
protected:
    // The default initializer of scenes has already run when this body starts, so the library can
    // be filled here. EXPECT is used because the ASSERT macros return from the function, which a
    // constructor does not allow.
    SceneInstanceTest() { EXPECT_TRUE(scenes.templates().AddFromText("Pistol", kPistol)); }

    bool Load(const std::string& objects) {
        return scenes.LoadFromText("S", "{\"scene\": \"S\", \"objects\": [\n" + objects + "\n]}");
    }

    SceneManager& scenes = world.AddSystem<SceneManager>(world);
};

TEST_F(SceneInstanceTest, TemplateTreeStandsInPlaceWithTheEntrysKeysOnTop) {
    // Hud stands after Rack in the text, yet Gun1's override points at Hud's children, so
    // references can only be resolved once the whole scene has been built.
    ASSERT_TRUE(Load(R"(
  {"name": "Rack", "children": [
    {"template": "Pistol", "name": "Gun1", "tag": "Weapon", "active": true,
     "transform": {"position": [0, 5, 0]},
     "overrides": {"TestThing": {"speed": 7, "targets": ["Hud/Icon1", "Hud/Icon2"],
                                 "target": "./Grip"},
                   "TestPart": {"value": 9}},
     "children": [{"name": "Extra"}]},
    {"template": "Pistol"}
  ]},
  {"name": "Hud", "children": [{"name": "Icon1"}, {"name": "Icon2"}]})"));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    SceneObject* gun = world.Find("Gun1");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->parent(), world.Find("Rack"));
    EXPECT_EQ(gun->tag(), "Weapon");
    // Only the position was given: the template's rotation and scale stay.
    EXPECT_EQ(gun->transform().localPosition(), glm::vec3(0, 5, 0));
    EXPECT_EQ(gun->transform().localScale(), glm::vec3(2, 2, 2));
    // A turn of 90 degrees about Y takes forward from (0, 0, 1) to (1, 0, 0). The comparison
    // allows 1e-5 because the sine and cosine of the converted angle are not exact.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(gun->transform().forward(), glm::vec3(1, 0, 0), 1e-5f)));
    // Two children come from the template and one from the entry; the entry's own are appended, so
    // Muzzle and Grip keep indices 0 and 1.
    ASSERT_EQ(gun->childCount(), 3);
    EXPECT_EQ(gun->GetChild(0)->name(), "Muzzle");
    EXPECT_EQ(gun->GetChild(2)->name(), "Extra");
    auto* thing = gun->GetComponent<TestThing>();
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->speed, 7.0f);
    // An override replaces single fields, not the component: speed goes from 3 to 7, while label,
    // which the entry does not name, keeps the template's text.
    EXPECT_EQ(thing->label, "pistol");
    // "./Grip" starts at the instance itself, so it finds this gun's Grip whatever name the entry
    // gave the root.
    EXPECT_EQ(thing->target.get(), gun->GetChild(1));
    ASSERT_EQ(thing->targets.size(), 2u);
    EXPECT_EQ(thing->targets[1].get(), world.Find("Icon2"));
    EXPECT_TRUE(thing->targetAtAwake);
    // The first component of the type takes the override; the second keeps its value.
    std::vector<TestPart*> parts;
    // Walks the full list because both TestPart components are needed, in the order the template
    // lists them.
    for (const auto& c : gun->components())
        if (auto* p = dynamic_cast<TestPart*>(c.get()))
            parts.push_back(p);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->value, 9);
    EXPECT_EQ(parts[1]->value, 2);

    // The plain instance keeps the template's name, flag and pose, and its own references.
    ASSERT_EQ(world.Find("Rack")->childCount(), 2);
    // Reached through its parent because it is inactive, and the manager tests expect Find to
    // return null for an object that is switched off.
    SceneObject* plain = world.Find("Rack")->GetChild(1);
    EXPECT_EQ(plain->name(), "Pistol");
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_EQ(plain->transform().localPosition(), glm::vec3(1, 1, 1));
    // "Pistol/Muzzle" is resolved within this instance, so it gives this object's first child and
    // not the Muzzle under Gun1.
    EXPECT_EQ(plain->GetComponent<TestThing>()->target.get(), plain->GetChild(0));
}

TEST_F(SceneInstanceTest, TemplatesUseTemplatesAndInstantiateWithThem) {
    // Two references cross the border between the templates: the outer root reaches into the
    // instance by its entry name, Sidearm, and the override inside the instance names Holster, the
    // root of the file in which the override is written.
    ASSERT_TRUE(scenes.templates().AddFromText("Holster", R"({"template": "Holster", "object": {
      "name": "Holster", "components": [{"type": "TestThing", "target": "Holster/Sidearm/Grip"}],
      "children": [{"template": "Pistol", "name": "Sidearm", "active": true,
                    "overrides": {"TestThing": {"target": "Holster"}}}]}})"));
    const SceneTemplate* holster = scenes.templates().Find("Holster");
    ASSERT_NE(holster, nullptr);
    // glm takes w first, so this quaternion is the identity rotation.
    SceneObject* made = world.Instantiate(*holster, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->childCount(), 1);
    SceneObject* sidearm = made->GetChild(0);
    EXPECT_EQ(sidearm->name(), "Sidearm");
    // Pistol's root is inactive in its own file; the entry's "active": true has to win here.
    EXPECT_TRUE(sidearm->activeInHierarchy());
    EXPECT_EQ(made->GetComponent<TestThing>()->target.get(), sidearm->GetChild(1));
    EXPECT_EQ(sidearm->GetComponent<TestThing>()->target.get(), made);
    EXPECT_TRUE(Errors().empty());
}

// Faults of the form: one error at the right place, and the file is not used.
TEST_F(SceneInstanceTest, BadInstanceEntriesAreRejectedWithTheirPosition) {
    // Stands for the world's earlier content: a refused load must leave it alone.
    world.CreateObject("Before");
    // Unknown or misplaced keys are reported at the key, bad values at the value. In the second
    // case "sped" begins at column 54; in the third, "count" also begins at 54 but the error
    // points at 1.5, column 63.
    struct Case {
        const char* objects;
        const char* error;
    } cases[] = {
        {R"(  {"template": "Pistol", "overrides": {"Rotatr": {"speed": 1}}})",
         "S.json:2:40: unknown component type \"Rotatr\" in overrides"},
        {R"(  {"template": "Pistol", "overrides": {"TestThing": {"sped": 1}}})",
         "S.json:2:54: unknown field \"sped\" of TestThing (its fields: speed, count, label, "
         "target, part, spawn, targets, sprite)"},
        {R"(  {"template": "Pistol", "overrides": {"TestThing": {"count": 1.5}}})",
         "S.json:2:63: TestThing.count: expected a whole number"},
        {R"(  {"template": "Pistol", "overrides": {"TestThing": 3}})",
         "S.json:2:53: expected {\"<field>\": value, ...}"},
        {R"(  {"template": "Pistol", "components": []})",
         "S.json:2:26: an object made from a template takes its components from it; set their "
         "fields with \"overrides\""},
        {R"(  {"name": "A", "overrides": {}})",
         "S.json:2:17: \"overrides\" belongs to an object made from a template; add "
         "\"template\": \"<Name>\""},
        {R"(  {"template": ""})", "S.json:2:16: expected a template name text"},
    };
    for (const Case& c : cases) {
        // Without this the count of one error below would include those of earlier cases.
        log->Clear();
        EXPECT_FALSE(Load(c.objects)) << c.objects;
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << c.objects;
        EXPECT_EQ(errors[0], c.error);
        EXPECT_NE(world.Find("Before"), nullptr);
    }
}

// Faults found while building: one error each, an object stands in, the load goes on.
TEST_F(SceneInstanceTest, MissingTemplatesAndComponentsAreLoggedAndTheBuildGoesOn) {
    ASSERT_TRUE(Load(R"(  {"template": "Rifle", "name": "Gun2", "children": [{"name": "Kept"}],
   "overrides": {"TestThing": {"speed": 1}}},
  {"template": "Pistol", "name": "Gun3", "active": true,
   "overrides": {"TestThing": {"target": "Nowhere"}}})"));
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "S.json:2:16: unknown template \"Rifle\": no template file of that name "
                         "is loaded; an empty object stands in");
    EXPECT_EQ(errors[1].substr(0, 13), "S.json:5:42: ");
    // Counts the missing template as well as the path that leads nowhere.
    EXPECT_EQ(scenes.lastReferenceErrors(), 2);
    SceneObject* gun2 = world.Find("Gun2");
    ASSERT_NE(gun2, nullptr);
    EXPECT_EQ(gun2->childCount(), 1);
    // The failed override leaves the template's own value in place.
    SceneObject* gun3 = world.Find("Gun3");
    ASSERT_NE(gun3, nullptr);
    EXPECT_EQ(gun3->GetComponent<TestThing>()->target.get(), gun3->GetChild(0));
}

TEST_F(SceneInstanceTest, RootWithoutTheOverriddenComponentIsLoggedOncePerTemplateField) {
    // Crate names Muzzle before that template is added, which is accepted because names are looked
    // up when the tree is built. The Pistol child has a TestPart to override and so gives no
    // error; Muzzle has no components at all.
    ASSERT_TRUE(scenes.templates().AddFromText("Crate", R"({"template": "Crate", "object": {
      "name": "Crate", "children": [{"template": "Pistol", "overrides": {"TestPart": {"value": 3}}},
                                    {"template": "Muzzle", "overrides": {"TestThing": {}}}]}})"));
    ASSERT_TRUE(scenes.templates().AddFromText("Muzzle", R"({"template": "Muzzle",
      "object": {"name": "Muzzle"}})"));
    const SceneTemplate* crate = scenes.templates().Find("Crate");
    world.Instantiate(*crate, {}, glm::quat(1, 0, 0, 0));
    // The second build meets the same fault at the same field and must not log it again.
    world.Instantiate(*crate, {}, glm::quat(1, 0, 0, 0));
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    // Column 74 is the key "TestThing" in Crate's text; the quoted path names the object as built.
    EXPECT_EQ(errors[0], "Crate.json:3:74: overrides: \"Crate/Muzzle\" (template \"Muzzle\") has "
                         "no TestThing component");
}

TEST_F(SceneInstanceTest, TemplateInsideItselfIsCaughtOnce) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"Loop",
         R"({"template": "Loop", "object": {"name": "L", "children": [{"template": "Loop"}]}})"},
        {"Ping",
         R"({"template": "Ping", "object": {"name": "P", "children": [{"template": "Pong"}]}})"},
        {"Pong",
         R"({"template": "Pong", "object": {"name": "Q", "children": [{"template": "Ping"}]}})"},
    };
    // Adding succeeds for all three, since a loop only shows when a template is built and its
    // chain of names comes back to one already in it.
    for (const Case& c : cases)
        ASSERT_TRUE(scenes.templates().AddFromText(c.name, c.text));
    SceneObject* loop =
        world.Instantiate(*scenes.templates().Find("Loop"), {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(loop, nullptr);
    // The inner Loop entry becomes an empty object, so the tree ends after one level.
    EXPECT_EQ(loop->childCount(), 1);
    SceneObject* ping =
        world.Instantiate(*scenes.templates().Find("Ping"), {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(ping, nullptr);
    ASSERT_EQ(ping->childCount(), 1);
    EXPECT_EQ(ping->GetChild(0)->name(), "Q");
    EXPECT_EQ(ping->GetChild(0)->childCount(), 1);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Loop.json:1:72: template \"Loop\" is used inside itself (Loop -> Loop); "
                         "an empty object stands in");
    // The fault is placed in Pong.json, the file whose entry leads back to Ping, although the
    // build began with Ping.
    EXPECT_EQ(errors[1], "Pong.json:1:72: template \"Ping\" is used inside itself (Ping -> Pong -> "
                         "Ping); an empty object stands in");
}

} // namespace
} // namespace engine::scene_test
