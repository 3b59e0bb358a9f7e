// Hook order of components and behaviours (Awake, OnEnable, Start, Update, OnDisable,
// OnDestroy) through creation, activation, enabling, batches and world teardown.
#include "engine/core/object_template.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

/// Counts every hook it receives and notes it in a shared journal ("Name.Hook").
class HookCounter : public Behaviour {
public:
    // Without a journal the hooks are still counted and just not noted.
    explicit HookCounter(std::vector<std::string>* journalOut = nullptr) : journal(journalOut) {}
    int awake = 0, enable = 0, disable = 0, start = 0, update = 0, destroy = 0;
    std::vector<std::string>* journal = nullptr;
    // Each callback is handed the counter it belongs to, so one lambda can serve several objects.
    std::function<void(HookCounter&)> onAwake, onEnable, onStart, onUpdate, onDestroy;

    void Awake() override { Note("Awake", ++awake, onAwake); }
    void OnEnable() override { Note("OnEnable", ++enable, onEnable); }
    void OnDisable() override { Note("OnDisable", ++disable, {}); }
    void Start() override { Note("Start", ++start, onStart); }
    void Update() override { Note("Update", ++update, onUpdate); }
    void OnDestroy() override { Note("OnDestroy", ++destroy, onDestroy); }

private:
    // The unnamed number exists so that a hook can raise its count in the call itself, before the
    // callback runs. The note is written before the callback too, so hooks set off from inside a
    // callback appear after the hook that caused them.
    void Note(const char* hook, int, const std::function<void(HookCounter&)>& then) {
        if (journal)
            journal->push_back(gameObject().name() + "." + hook);
        if (then)
            then(*this);
    }
};

constexpr float kDt = 1.0f / 60.0f;

class HookTest : public ::testing::Test {
protected:
    std::vector<std::string> journal; // outlives the world: teardown hooks still write
    World world;
    CurrentWorldScope scope{world};

    // On an active object outside a batch, Awake and OnEnable run inside AddComponent. A callback
    // assigned to the returned counter is too late for those two and catches later hooks.
    HookCounter& Counter(SceneObject& o) { return o.AddComponent<HookCounter>(&journal); }
};

TEST_F(HookTest, ActiveObjectAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    HookCounter& c = Counter(world.CreateObject("A"));
    EXPECT_EQ(c.awake, 1);
    EXPECT_EQ(c.enable, 1);
    // Start is left for the next step, which runs it just before the first Update.
    EXPECT_EQ(c.start, 0);
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_EQ(c.start, 1);
    EXPECT_EQ(c.update, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update",
                                                 "A.Update"}));
}

TEST_F(HookTest, ObjectCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    HookCounter& spawner = Counter(world.CreateObject("Spawner"));
    HookCounter* spawned = nullptr;
    int awakeSeenInUpdate = -1;
    spawner.onUpdate = [&](HookCounter&) {
        // Spawns once. Later updates would otherwise overwrite the pointer and add more objects.
        if (spawned)
            return;
        spawned = &Counter(world.CreateObject("Spawned"));
        // Read inside the update, to show that Awake ran during creation and did not wait for the
        // frame to end.
        awakeSeenInUpdate = spawned->awake;
    };
    world.Step(kDt);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(awakeSeenInUpdate, 1);
    EXPECT_EQ(spawned->start, 0);
    EXPECT_EQ(spawned->update, 0);
    journal.clear();
    world.Step(kDt);
    // The new object starts before the older one updates, so waiting Starts run ahead of the
    // Updates rather than next to their own object's Update.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Spawned.Start", "Spawner.Update", "Spawned.Update"}));
}

TEST_F(HookTest, BehaviourDisabledAtCreationStartsOnlyOnceEnabled) {
    // The batch holds back Awake and OnEnable until EndBatch. Without it the behaviour would be
    // enabled once before SetEnabled(false) could reach it.
    world.BeginBatch();
    SceneObject& o = world.CreateObject("A");
    HookCounter& c = Counter(o);
    c.SetEnabled(false);
    world.EndBatch();
    // Awake depends on the object being active and not on the behaviour being enabled, so it runs
    // here while OnEnable does not.
    EXPECT_EQ(c.awake, 1);
    EXPECT_EQ(c.enable, 0);
    for (int i = 0; i < 3; ++i)
        world.Step(kDt);
    EXPECT_EQ(c.start, 0);
    EXPECT_EQ(c.update, 0);
    // OnEnable follows at once, while Start waits for the next step.
    c.SetEnabled(true);
    EXPECT_EQ(c.enable, 1);
    world.Step(kDt);
    EXPECT_EQ(c.start, 1);
    EXPECT_EQ(c.update, 1);
}

TEST_F(HookTest, InactiveObjectAwakesAtItsFirstActivation) {
    SceneObject& parent = world.CreateObject("Parent");
    // Switched off before the child and both counters exist, so nothing below it has been active
    // yet.
    parent.SetActive(false);
    SceneObject& child = world.CreateObject("Child", &parent);
    HookCounter& own = Counter(parent);
    HookCounter& nested = Counter(child);
    world.Step(kDt);
    EXPECT_EQ(own.awake + nested.awake + own.start + nested.start, 0);
    // Wakes the whole subtree within the call, before the next step.
    parent.SetActive(true);
    EXPECT_EQ(own.awake, 1);
    EXPECT_EQ(nested.awake, 1);
    EXPECT_EQ(nested.enable, 1);
    world.Step(kDt);
    EXPECT_EQ(nested.start, 1);
    EXPECT_EQ(nested.update, 1);
}

TEST_F(HookTest, AncestorActivationSendsEnableAndDisable) {
    SceneObject& root = world.CreateObject("Root");
    SceneObject& mid = world.CreateObject("Mid", &root);
    SceneObject& leaf = world.CreateObject("Leaf", &mid);
    // The leaf is active when the counter is added, so the enable count begins at 1.
    HookCounter& c = Counter(leaf);
    struct Step {
        SceneObject* object;
        bool active;
        int enable, disable;
        bool leafActive;
    };
    // Hooks run only when the leaf's state in the hierarchy changes. Switching the root on does
    // nothing while the middle object is still off, and the second enable comes when that one goes
    // on. Likewise, the leaf switched on under an inactive root waits for the last entry, which
    // brings the enable count to 3.
    const Step steps[] = {
        {&root, false, 1, 1, false}, {&mid, false, 1, 1, false}, // already off: no hook
        {&root, true, 1, 1, false},  {&mid, true, 2, 1, true},   {&leaf, false, 2, 2, false},
        {&root, false, 2, 2, false}, {&leaf, true, 2, 2, false}, {&root, true, 3, 2, true},
    };
    for (const Step& s : steps) {
        s.object->SetActive(s.active);
        EXPECT_EQ(c.enable, s.enable) << s.object->name() << " -> " << s.active;
        EXPECT_EQ(c.disable, s.disable) << s.object->name() << " -> " << s.active;
        EXPECT_EQ(leaf.activeInHierarchy(), s.leafActive);
    }
    // Awake ran at creation and is not repeated by later activations.
    EXPECT_EQ(c.awake, 1);
}

TEST_F(HookTest, EnableTogglesWithinOneFrameStartOnceWhenLeftEnabled) {
    struct Case {
        const char* toggles; // applied before the first frame: '-' disable, '+' enable
        int start, enable, disable;
    };
    // Creation gives the first enable, so "-+-+" ends at 3 enables and 2 disables. Repeating a
    // state sends no hook: "--++" counts the same as "-+". Only the state left at the end decides
    // whether Start runs.
    const Case cases[] = {
        {"", 1, 1, 0},    {"-", 0, 1, 1},    {"-+", 1, 2, 1},
        {"-+-", 0, 2, 2}, {"-+-+", 1, 3, 2}, {"--++", 1, 2, 1},
    };
    for (const Case& k : cases) {
        SceneObject& o = world.CreateObject(k.toggles);
        HookCounter& c = Counter(o);
        for (const char* t = k.toggles; *t; ++t)
            c.SetEnabled(*t == '+');
        world.Step(kDt);
        EXPECT_EQ(c.start, k.start) << "toggles \"" << k.toggles << "\"";
        // One frame has run, so the update count equals the start count: 1 if left enabled,
        // otherwise 0.
        EXPECT_EQ(c.update, k.start) << "toggles \"" << k.toggles << "\"";
        EXPECT_EQ(c.enable, k.enable) << "toggles \"" << k.toggles << "\"";
        EXPECT_EQ(c.disable, k.disable) << "toggles \"" << k.toggles << "\"";
        // Later frames never start it twice, however often it is toggled.
        c.SetEnabled(true);
        for (int i = 0; i < 3; ++i) {
            c.SetEnabled(false);
            c.SetEnabled(true);
            world.Step(kDt);
        }
        // Holds for the cases that ended disabled too: they start in this loop, while the others
        // had started before it.
        EXPECT_EQ(c.start, 1) << "toggles \"" << k.toggles << "\"";
    }
}

TEST_F(HookTest, BehaviourEnabledByAnotherStartRunsStartInTheSameFrame) {
    world.BeginBatch();
    HookCounter& late = Counter(world.CreateObject("Late"));
    // Disabled inside the batch, so it has no Start waiting when the frame begins.
    late.SetEnabled(false);
    HookCounter& early = Counter(world.CreateObject("Early"));
    world.EndBatch();
    // Enables the other behaviour while Starts are being run. The new one has to be picked up
    // before the Updates begin, or its first Update would come without a Start.
    early.onStart = [&](HookCounter&) { late.SetEnabled(true); };
    world.Step(kDt);
    EXPECT_EQ(late.start, 1);
    EXPECT_EQ(late.update, 1);
}

TEST_F(HookTest, ReparentingInsideAnActivationHookStillActivatesTheSiblings) {
    SceneObject& panel = world.CreateObject("Panel");
    panel.SetActive(false);
    SceneObject& first = world.CreateObject("First", &panel);
    SceneObject& second = world.CreateObject("Second", &panel);
    HookCounter& mover = Counter(first);
    HookCounter& sibling = Counter(second);
    // Takes the object out of the panel's list of children while the panel is still activating
    // them. The second child then moves to the front, and a plain walk by index would step over
    // it.
    mover.onEnable = [&](HookCounter& self) { self.gameObject().SetParent(nullptr); };
    panel.SetActive(true);
    EXPECT_TRUE(second.activeInHierarchy());
    EXPECT_EQ(sibling.awake, 1);
    EXPECT_EQ(sibling.enable, 1);
    EXPECT_EQ(first.parent(), nullptr);
}

TEST_F(HookTest, DeactivatingAnAncestorInsideOnEnableLeavesEveryoneBalanced) {
    SceneObject& root = world.CreateObject("Root");
    root.SetActive(false);
    SceneObject& a = world.CreateObject("A", &root);
    SceneObject& b = world.CreateObject("B", &root);
    SceneObject& bChild = world.CreateObject("BChild", &b);
    HookCounter& ca = Counter(a);
    HookCounter& cb = Counter(b);
    HookCounter& cc = Counter(bChild);
    // Switches the root off from within its own activation, while the siblings may still be
    // waiting for their turn.
    ca.onEnable = [&](HookCounter&) { root.SetActive(false); };
    root.SetActive(true);
    for (SceneObject* o : {&root, &a, &b, &bChild})
        EXPECT_FALSE(o->activeInHierarchy()) << o->name();
    // The rule is balance, not a fixed number: a behaviour that was not reached has 0 and 0, one
    // that was enabled and then disabled has 1 and 1.
    for (HookCounter* c : {&ca, &cb, &cc}) {
        EXPECT_EQ(c->enable, c->disable) << c->gameObject().name();
        EXPECT_FALSE(c->isActiveAndEnabled());
    }
    // Cleared so that the second activation can run to its end. If an object had been left half
    // activated, its count would now be off by more than the one expected.
    ca.onEnable = nullptr;
    root.SetActive(true);
    world.Step(kDt);
    for (HookCounter* c : {&ca, &cb, &cc}) {
        EXPECT_EQ(c->enable, c->disable + 1) << c->gameObject().name();
        EXPECT_EQ(c->start, 1) << c->gameObject().name();
    }
}

/// A three-object template built in code: Root with Barrel and Barrel/Muzzle.
class GunTemplate : public ObjectTemplate {
public:
    // Runs after the three counters have been attached and before the tree is returned, so it can
    // set callbacks that the later hooks will use.
    std::function<void(SceneObject& root)> whileBuilding;
    std::vector<std::string>* journal = nullptr;

    const std::string& name() const override { return name_; }
    SceneObject* Build(World& world, SceneObject* parent) const override {
        SceneObject& root = world.CreateObject("Gun", parent);
        SceneObject& barrel = world.CreateObject("Barrel", &root);
        SceneObject& muzzle = world.CreateObject("Muzzle", &barrel);
        // The journal pointer may be null, in which case the parts count their hooks without
        // noting them.
        for (SceneObject* o : {&root, &barrel, &muzzle})
            o->AddComponent<HookCounter>(journal);
        if (whileBuilding)
            whileBuilding(root);
        return &root;
    }

private:
    std::string name_ = "Gun";
};

TEST_F(HookTest, InstantiateAwakesTheWholeTreeBeforeReturningWithEveryPartActive) {
    GunTemplate recipe;
    recipe.journal = &journal;
    HookCounter* foundFromAwake = nullptr;
    recipe.whileBuilding = [&](SceneObject& root) {
        EXPECT_TRUE(journal.empty()) << "no hook may run while the tree is being built";
        // Set in time only because Instantiate holds the hooks back until the tree is built. If
        // Awake ran inside AddComponent here, this callback would be missed.
        root.GetComponent<HookCounter>()->onAwake = [&](HookCounter& self) {
            // The path starts below the object it is called on, so it does not name the root. A
            // null result is passed on and fails the check after the call.
            SceneObject* muzzle = self.gameObject().FindDescendant("Barrel/Muzzle");
            foundFromAwake = muzzle ? muzzle->GetComponentInChildren<HookCounter>() : nullptr;
        };
    };
    // The quaternion takes w first, so 1, 0, 0, 0 means no rotation.
    SceneObject* gun = world.Instantiate(recipe, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_NE(foundFromAwake, nullptr) << "a part's Awake sees the others active";
    // Parents come before children, and each object gets both its hooks before the next one gets
    // Awake.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Gun.Awake", "Gun.OnEnable", "Barrel.Awake",
                                        "Barrel.OnEnable", "Muzzle.Awake", "Muzzle.OnEnable"}));
}

TEST_F(HookTest, ObjectMovedOutOfATemplateWhileBuildingStillGetsItsHooks) {
    GunTemplate recipe;
    // Moves the barrel, with the muzzle still under it, out of the tree that Build returns. Waking
    // only what lies below the returned root would miss both.
    recipe.whileBuilding = [](SceneObject& root) { root.GetChild(0)->SetParent(nullptr); };
    SceneObject* gun = world.Instantiate(recipe, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(gun, nullptr);
    // Find sees active objects only, so a result also proves that the moved part was activated.
    SceneObject* barrel = world.Find("Barrel");
    ASSERT_NE(barrel, nullptr) << "the moved part must be live and active";
    EXPECT_EQ(barrel->parent(), nullptr);
    EXPECT_EQ(barrel->GetComponent<HookCounter>()->awake, 1);
    // The muzzle did not change parents itself, but left the template along with the barrel.
    EXPECT_EQ(barrel->GetChild(0)->GetComponent<HookCounter>()->awake, 1);
    world.Step(kDt);
    EXPECT_EQ(barrel->GetComponent<HookCounter>()->update, 1);
}

/// A system that the test checks is still reachable from OnDestroy at teardown.
class ProbeSystem : public WorldSystem {
public:
    int afterUpdates = 0;
    std::function<void(World&)> onAfterUpdate;
    void OnAfterUpdate(World& w) override {
        ++afterUpdates;
        if (onAfterUpdate)
            onAfterUpdate(w);
    }
};
class LateSystem : public WorldSystem {
public:
    // Has to be set before the first OnAnimate, which writes through it unchecked.
    int* animated = nullptr;
    void OnAnimate(World&) override { ++*animated; }
};

TEST(WorldLifetime, TeardownSendsOnDestroyWhileSystemsStillExist) {
    // Declared outside the block, because the callbacks write to these while the world is being
    // destroyed at its end.
    bool sawSystem = false;
    int destroyed = 0;
    {
        World world;
        CurrentWorldScope scope(world);
        world.AddSystem<ProbeSystem>();
        SceneObject& parent = world.CreateObject("P");
        SceneObject& child = world.CreateObject("C", &parent);
        for (SceneObject* o : {&parent, &child}) {
            o->AddComponent<HookCounter>().onDestroy = [&](HookCounter& self) {
                ++destroyed;
                // Looks the system up from inside OnDestroy, so a world that dropped its systems
                // before its objects would give null here.
                sawSystem = self.world().GetSystem<ProbeSystem>() != nullptr;
            };
        }
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(sawSystem);
}

TEST(WorldLifetime, ANewWorldBecomesCurrentOnceTheOldOneIsGone) {
    { World first; }
    World second;
    // No scope object is used here: the second world becomes current by itself, because the first
    // was destroyed before it was made.
    EXPECT_EQ(World::Current(), &second);
    ObjectRef ref(&second.CreateObject("X"));
    EXPECT_TRUE(ref);
}

// A reference resolves through the world that issued it, whichever world is current, and is
// empty once that world is gone (its id is never reused).
TEST(WorldLifetime, AReferenceResolvesThroughItsOwnWorld) {
    // Held by pointer so that it can be destroyed in the middle of the test, while the second
    // world is still alive and current.
    auto first = std::make_unique<World>();
    SceneObject& a = first->CreateObject("A");
    ObjectRef ref(&a);
    {
        World second;
        CurrentWorldScope scope(second);
        ObjectRef other(&second.CreateObject("B"));
        EXPECT_EQ(ref.get(), &a) << "another world is current";
        EXPECT_EQ(other->name(), "B");
        // Ends the world that issued the reference. The reference into the second world must not
        // be affected.
        first.reset();
        EXPECT_EQ(ref.get(), nullptr) << "its world is gone";
        EXPECT_TRUE(other);
    }
    World third;
    EXPECT_EQ(ref.get(), nullptr) << "a later world does not take the old id";
}

TEST(WorldLifetime, SystemAddedFromAnotherSystemsHookJoinsTheSameFrame) {
    World world;
    CurrentWorldScope scope(world);
    int animated = 0;
    auto& probe = world.AddSystem<ProbeSystem>();
    probe.onAfterUpdate = [&](World& w) {
        // This hook runs in each frame, so the check keeps a second frame from adding the system
        // again.
        if (!w.GetSystem<LateSystem>())
            w.AddSystem<LateSystem>().animated = &animated;
    };
    // Enough systems that adding one moves the list.
    for (int i = 0; i < 3; ++i)
        world.AddSystem<WorldSystem>();
    world.Step(kDt);
    world.Step(kDt);
    // Two animations in two frames: the system added during the first frame took part in the rest
    // of that frame. A late join would give 1.
    EXPECT_EQ(animated, 2);
    EXPECT_EQ(probe.afterUpdates, 2);
}

// LateUpdate sees what the frame's sequences did: a value written after every Update (as a press
// sequence fires a shot) is read in the same frame.
class LateReader : public Behaviour {
public:
    // Has to be set before the first step, because both hooks read through it unchecked.
    const int* source = nullptr;
    std::vector<int> seenInUpdate, seenLate;
    void Update() override { seenInUpdate.push_back(*source); }
    void LateUpdate() override { seenLate.push_back(*source); }
};

TEST(WorldLateUpdate, RunsAfterTheFramesSequencesForActiveEnabledBehavioursOnly) {
    World world;
    CurrentWorldScope scope(world);
    int value = 0;
    // Raises the value between Update and LateUpdate, so the two hooks of one frame read different
    // numbers.
    world.AddSystem<ProbeSystem>().onAfterUpdate = [&](World&) { ++value; };
    LateReader& reader = world.CreateObject("Reader").AddComponent<LateReader>();
    reader.source = &value;
    LateReader& off = world.CreateObject("Off").AddComponent<LateReader>();
    off.source = &value;
    // This behaviour and the one on the hidden object are live at creation and switched off before
    // the first step, one by itself and one through its object.
    off.SetEnabled(false);
    SceneObject& hidden = world.CreateObject("Hidden");
    LateReader& inactive = hidden.AddComponent<LateReader>();
    inactive.source = &value;
    hidden.SetActive(false);
    world.Step(kDt);
    world.Step(kDt);
    // Update in the first frame reads 0, the value then rises to 1 and LateUpdate reads 1. The
    // second frame gives 1 and 2.
    EXPECT_EQ(reader.seenInUpdate, (std::vector<int>{0, 1}));
    EXPECT_EQ(reader.seenLate, (std::vector<int>{1, 2}));
    EXPECT_TRUE(off.seenLate.empty());
    EXPECT_TRUE(inactive.seenLate.empty());
}

} // namespace
} // namespace engine
