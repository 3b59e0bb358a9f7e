// UI bindings and fields read from scene-file JSON through a resolver, their errors, and what
// the state dump writes for texts and images.
#include "engine/image/sprite.h"
#include "engine/reflect/ref_resolver.h"
#include "tests/engine/ui_fixture.h"

#include <map>

namespace engine::uitest {
namespace {

// Resolves only what a test has put into its maps. A path that is not there gives null, which the
// field readers turn into an error. Objects are held by plain pointer and stay owned by the world.
class TestResolver : public RefResolver {
public:
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, SceneObject*, std::less<>> objects;
    std::map<std::string, std::shared_ptr<const Resource>, std::less<>> resources;
    SceneObject* ResolveObject(std::string_view path) override {
        auto it = objects.find(path);
        return it == objects.end() ? nullptr : it->second;
    }
    const ObjectTemplate* ResolveTemplate(std::string_view) override { return nullptr; }
    // The requested type is ignored: a path yields whatever resource was stored under it.
    std::shared_ptr<const Resource> ResolveResource(std::string_view path,
                                                    std::type_index) override {
        auto it = resources.find(path);
        return it == resources.end() ? nullptr : it->second;
    }
};

// Looks the field up by name in the component's reflected type and hands the JSON to that field's
// reader. A component without type information and an unknown field name both give "no field".
bool ReadField(Component& c, const char* field, const Json& j, RefResolver& r, std::string& err) {
    const FieldInfo* f = c.type() ? c.type()->FindField(field) : nullptr;
    // The comma expression below sets the message first and then returns false.
    if (!f)
        return err = "no field", false;
    return f->read(c, j, &r, err);
}

TEST_F(UiTest, ButtonEventsReadFromJson) {
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& b = MakeButton(canvas, "Fire", {0, 0});
    TestResolver resolver;
    resolver.objects["Probe"] = &probe->gameObject();
    std::string err;
    // The second entry has no "arg", and the comparison at the end requires the dump to leave it
    // out too.
    const Json j = Json::parse(R"([
        {"target": "Probe", "component": "UiProbe", "method": "TakeText", "arg": "FireButton"},
        {"target": "Probe", "component": "UiProbe", "method": "Ping"}
    ])");
    ASSERT_TRUE(ReadField(b, "onClick", j, resolver, err)) << err;
    // MakeButton gives the button one click binding of its own; two and not three shows that
    // reading replaces the list.
    ASSERT_EQ(b.onClick.bindings.size(), 2u);
    Tap(At({0, 0}));
    EXPECT_EQ(probe->calls, 2);
    EXPECT_EQ(b.type()->FindField("onClick")->write(b), j) << "written back as read";
}

TEST_F(UiTest, BadBindingsAreReadErrorsWithAReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each entry breaks one thing: object path, method, component type, a missing argument, a
    // missing component, an argument of the wrong shape, and a value that is no list.
    const Case cases[] = {
        {R"([{"target": "Nowhere", "component": "UiProbe", "method": "Ping"}])",
         "no object at path \"Nowhere\""},
        {R"([{"target": "Probe", "component": "UiProbe", "method": "Explode"}])",
         "has no method \"Explode\""},
        {R"([{"target": "Probe", "component": "Gizmo", "method": "Ping"}])",
         "no component type named \"Gizmo\""},
        {R"([{"target": "Probe", "component": "UiProbe", "method": "TakeInt"}])", "takes an int"},
        {R"([{"target": "Probe", "method": "Ping"}])", "needs a text \"component\""},
        {R"([{"target": "Probe", "component": "UiProbe", "method": "Ping", "arg": [1]}])",
         "must be a bool, number or text"},
        {R"({"target": "Probe"})", "expected a list"},
    };
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& b = MakeButton(canvas, "Fire", {0, 0});
    TestResolver resolver;
    resolver.objects["Probe"] = &probe->gameObject();
    // One button serves all cases, so a partial change made by one bad list would also show in
    // those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string err;
        EXPECT_FALSE(ReadField(b, "onClick", Json::parse(c.json), resolver, err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        // The one left is the binding that came with MakeButton.
        EXPECT_EQ(b.onClick.bindings.size(), 1u) << "a bad list leaves the field as it was";
    }
}

TEST_F(UiTest, FieldsReadAndDumped) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& bar = world.CreateObject("Value", &canvas);
    Image& image = bar.AddComponent<Image>();
    Text& text = bar.AddComponent<Text>();
    TestResolver resolver;
    // The name given to the sprite equals its key in the resolver, so the dump can be compared
    // with the path that was read.
    resolver.resources["Texture/Bar"] = Sprite::Solid(4, 4, Color{}, "Texture/Bar");
    std::string err;
    EXPECT_FALSE(ReadField(image, "sprite", "Texture/Missing", resolver, err));
    EXPECT_NE(err.find("Texture/Missing"), std::string::npos) << err;
    ASSERT_TRUE(ReadField(image, "sprite", "Texture/Bar", resolver, err)) << err;
    ASSERT_TRUE(ReadField(image, "fillMethod", "Horizontal", resolver, err)) << err;
    ASSERT_TRUE(ReadField(text, "alignment", "MiddleCenter", resolver, err)) << err;
    ASSERT_TRUE(ReadField(text, "color", "#ff000080", resolver, err)) << err;
    // The error has to list the valid names, and the alignment read before must survive the
    // failure, as the dump below confirms.
    EXPECT_FALSE(ReadField(text, "alignment", "Middle", resolver, err));
    EXPECT_NE(err.find("\"MiddleCenter\""), std::string::npos) << err;
    // Slightly above the full range on purpose: the stored value and its dump keep 1.01, and only
    // DrawnFraction limits it to 1.
    image.fillAmount = 1.01f;
    text.text = "x 7";

    const TypeInfo* it = image.type();
    EXPECT_EQ(it->FindField("sprite")->write(image), "Texture/Bar");
    EXPECT_FLOAT_EQ(it->FindField("fillAmount")->write(image).get<float>(), 1.01f)
        << "kept as written";
    EXPECT_FLOAT_EQ(image.DrawnFraction(), 1.0f) << "drawn clamped";
    EXPECT_EQ(text.type()->FindField("text")->write(text), "x 7");
    EXPECT_EQ(text.type()->FindField("alignment")->write(text), "MiddleCenter");
    // The defaults differ by type: texts let presses through, images catch them.
    EXPECT_EQ(text.type()->FindField("raycastTarget")->defaultValue, false);
    EXPECT_EQ(it->FindField("raycastTarget")->defaultValue, true);
    EXPECT_EQ(TypeRegistry::Instance().Find("RectTransform")->FindField("pivot")->defaultValue,
              Json::parse("[0.5, 0.5]"));
}

TEST_F(UiTest, RectTransformFieldsFromJsonRelayout) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& panel = world.CreateObject("Panel", &canvas);
    RectTransform& rt = panel.AddComponent<RectTransform>();
    // With default fields the rectangle is 100 by 100 around (960, 540): 910 + 50 and 490 + 50.
    EXPECT_EQ(ui.ScreenRect(panel), (Rect{910, 490, 100, 100}));
    TestResolver resolver;
    std::string err;
    ASSERT_TRUE(ReadField(rt, "anchoredPosition", Json::parse("[100, 0]"), resolver, err)) << err;
    // No step lies between the read and this query, so the new position has to take effect without
    // one; x moves by 100 and the rest stays.
    EXPECT_EQ(ui.ScreenRect(panel), (Rect{1010, 490, 100, 100}));
}

} // namespace
} // namespace engine::uitest
