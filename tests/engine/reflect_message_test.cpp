// SendMessageUpwards and the type registry's calls by name: receivers on the object and its
// ancestors, argument conversion, fields with their defaults, inherited methods.
#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

/// Shared by the receivers of one test: who got which message, in order.
struct Mailbox {
    // One line per delivery, the object's name and the whole amount, such as "Leaf 5", so both who
    // was reached and in what order can be compared at once.
    std::vector<std::string> got;
};

class Receiver : public Behaviour {
public:
    // Must be set before a message arrives, since Damage uses it without a check; the fixture's
    // Add does so.
    Mailbox* box = nullptr;
    // This initial value and the next are what the registry reports as the fields' defaults.
    float health = 100.0f;
    std::string label = "crate";

    void Damage(float amount) {
        health -= amount;
        // Through int because to_string on a float would write "5.000000".
        box->got.push_back(gameObject().name() + " " + std::to_string(static_cast<int>(amount)));
    }
    // These strings are the names that lookups use, and they need not match the C++ ones: the
    // class is registered as MessageReceiver.
    static void Register(TypeRegistry& r) {
        r.Component<Receiver>("MessageReceiver")
            .Field("health", &Receiver::health)
            .Field("label", &Receiver::label)
            .Method("Damage", &Receiver::Damage);
    }
};

/// Inherits Damage through its registered base.
class ArmouredReceiver : public Receiver {
public:
    bool shielded = true;
    // Lists only its own field; health, label and Damage come through the base.
    static void Register(TypeRegistry& r) {
        r.Component<ArmouredReceiver>("ArmouredReceiver")
            .Base<Receiver>()
            .Field("shielded", &ArmouredReceiver::shielded);
    }
};

/// Registered without the method: must be passed over.
class Bystander : public Component {
public:
    static void Register(TypeRegistry& r) { r.Component<Bystander>("MessageBystander"); }
};

class MessageTest : public ::testing::Test {
public:
    // Public because the registry test below, which has no fixture, calls it too. The registry
    // outlives each test, and BeginModule returning false the second time keeps the types from
    // being registered twice.
    static void SetUpTestSuite() {
        TypeRegistry& r = TypeRegistry::Instance();
        if (!r.BeginModule("tests.reflect_message"))
            return;
        Receiver::Register(r);
        ArmouredReceiver::Register(r);
        Bystander::Register(r);
    }

protected:
    // The one place that connects a receiver to the mailbox; a component added directly has a null
    // box.
    template <typename T = Receiver>
    T& Add(SceneObject& o) {
        T& c = o.AddComponent<T>();
        c.box = &box;
        return c;
    }

    World world;
    // Declared after world, so it is destroyed first and never refers to a world that is gone.
    CurrentWorldScope scope{world};
    Mailbox box;
};

TEST_F(MessageTest, SendMessageUpwardsReachesTheObjectAndEveryAncestor) {
    SceneObject& top = world.CreateObject("Top");
    SceneObject& mid = world.CreateObject("Mid", &top);
    SceneObject& leaf = world.CreateObject("Leaf", &mid);
    SceneObject& sibling = world.CreateObject("Sibling", &mid);
    Add(top);
    // A second receiver on the same object, here with an inherited Damage: each component gets the
    // message, so Top appears twice.
    Add<ArmouredReceiver>(top);
    mid.AddComponent<Bystander>();
    Add(leaf);
    Add(sibling);
    Component& sender = *leaf.components()[0];
    sender.SendMessageUpwards("Damage", MethodArg::Float(5));
    // The sender's own object comes first, then upwards. Mid has only a Bystander and adds
    // nothing, and Sibling is not an ancestor.
    EXPECT_EQ(box.got, (std::vector<std::string>{"Leaf 5", "Top 5", "Top 5"}));
    box.got.clear();
    // The integer 2 is converted to the float that Damage takes.
    mid.GetComponent<Bystander>()->SendMessageUpwards("Damage", MethodArg::Int(2));
    EXPECT_EQ(box.got, (std::vector<std::string>{"Top 2", "Top 2"})) << "never downwards";
    box.got.clear();
    // A message that nobody handles is allowed and simply has no effect.
    sender.SendMessageUpwards("NoSuchMessage", MethodArg{});
    EXPECT_TRUE(box.got.empty());
}

TEST_F(MessageTest, ReceiverMayReparentWhileTheMessageClimbs) {
    SceneObject& top = world.CreateObject("Top");
    SceneObject& leaf = world.CreateObject("Leaf", &top);
    SceneObject& elsewhere = world.CreateObject("Elsewhere");
    Add(top);
    Add(elsewhere);
    struct Mover : Receiver {
        SceneObject* to = nullptr;
        // Registered below under the name "Damage", so it runs in place of the base's method and
        // never touches the mailbox.
        void Move(float) { gameObject().SetParent(to); }
    };
    TypeRegistry& r = TypeRegistry::Instance();
    // The registration outlives this test, so a repeated run in one process must skip it.
    if (r.BeginModule("tests.reflect_message.mover"))
        r.Component<Mover>("MessageMover").Method("Damage", &Mover::Move);
    Mover& m = leaf.AddComponent<Mover>();
    m.to = &elsewhere;
    m.SendMessageUpwards("Damage", MethodArg::Float(1));
    // Leaf handles the message first and moves under Elsewhere. The parent is looked up only after
    // that, so the climb goes on to Elsewhere and Top gets nothing.
    EXPECT_EQ(box.got, (std::vector<std::string>{"Elsewhere 1"})) << "climbs from where it now is";
}

TEST(TypeRegistryTest, FieldsCarryTheirDefaultsAndMethodsTheirArgument) {
    // This suite may run alone or first, so it makes sure of the registration itself.
    MessageTest::SetUpTestSuite();
    const TypeRegistry& r = TypeRegistry::Instance();
    const TypeInfo* t = r.Find("ArmouredReceiver");
    ASSERT_NE(t, nullptr);
    // Looking up by name and by C++ type must give the same entry, not an equal copy.
    EXPECT_EQ(r.Find(std::type_index(typeid(ArmouredReceiver))), t);
    EXPECT_EQ(r.Find("NoSuchType"), nullptr);
    EXPECT_EQ(r.Create("NoSuchType"), nullptr);
    std::vector<const FieldInfo*> fields;
    t->CollectFields(fields);
    // The base's fields come first: health, label, then shielded.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0]->name, "health");
    EXPECT_EQ(fields[0]->defaultValue, Json(100.0f));
    EXPECT_EQ(fields[1]->defaultValue, Json("crate"));
    EXPECT_EQ(fields[2]->defaultValue, Json(true));
    const MethodInfo* damage = t->FindMethod("Damage");
    ASSERT_NE(damage, nullptr);
    // Nobody stated the kind at registration; it follows from the method's float parameter.
    EXPECT_EQ(damage->arg, ArgKind::Float);
    EXPECT_FALSE(damage->isSequence);

    auto made = r.Create("ArmouredReceiver");
    ASSERT_NE(made, nullptr);
    std::string err;
    // An integer is accepted for a float field and written back as 30.0. No resolver is needed, as
    // the field refers to nothing outside itself.
    EXPECT_TRUE(t->FindField("health")->read(*made, Json(30), nullptr, err));
    // A number is not taken as a truth value, even though 3 is not zero.
    EXPECT_FALSE(t->FindField("shielded")->read(*made, Json(3), nullptr, err));
    EXPECT_EQ(err, "expected true or false");
    EXPECT_EQ(t->FindField("health")->write(*made), Json(30.0f));
}

} // namespace
} // namespace engine

namespace {

struct FakeResource : engine::Resource {};

// Resolves nothing, as a file naming a missing resource would.
struct EmptyResolver : engine::RefResolver {
    engine::SceneObject* ResolveObject(std::string_view) override { return nullptr; }
    const engine::ObjectTemplate* ResolveTemplate(std::string_view) override { return nullptr; }
    std::shared_ptr<const engine::Resource> ResolveResource(std::string_view,
                                                            std::type_index) override {
        return nullptr;
    }
};

TEST(FieldCodecTest, FailedReadsLeaveTheFieldAsItWas) {
    EmptyResolver resolver;
    std::string err;
    auto kept = std::make_shared<const FakeResource>();
    // Starts as a second pointer to the same object, so a read that cleared or replaced it would
    // show in the comparison below.
    std::shared_ptr<const FakeResource> resource = kept;
    EXPECT_FALSE(engine::FieldCodec<std::shared_ptr<const FakeResource>>::Read(
        resource, engine::Json("Texture/Missing"), &resolver, err));
    EXPECT_EQ(resource, kept);
    // The message has to name the path, or whoever reads it could not tell which reference failed.
    EXPECT_NE(err.find("Texture/Missing"), std::string::npos);

    float number = 2.5f;
    EXPECT_FALSE(engine::FieldCodec<float>::Read(number, engine::Json("x"), &resolver, err));
    EXPECT_EQ(number, 2.5f);
    engine::ObjectRef object;
    EXPECT_FALSE(
        engine::FieldCodec<engine::ObjectRef>::Read(object, engine::Json("A/B"), &resolver, err));
    // The reference began empty, so this shows that a failed lookup leaves nothing half set in it.
    EXPECT_FALSE(object);
}

} // namespace
