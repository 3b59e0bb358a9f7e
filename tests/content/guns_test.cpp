// The seventeen gun templates of content/guns: each loads and builds cleanly, carries what the
// gun behaviour needs (components, tagged points, clips), has the settings docs/guns.md lists,
// is sized and pointed as documented, and fires once it stands in a scene.
#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template_library.h"
#include "game/weapons/ammo.h"
#include "game/weapons/fire_mode_selector.h"
#include "game/weapons/minigun_barrel.h"
#include "game/weapons/player.h"
#include "game/weapons/reload.h"
#include "game/weapons/shot_variation.h"
#include "game/weapons/spin_sound.h"
#include "game/weapons/variable.h"
#include "game/weapons/weapon_table.h"

#include "tests/game/game_fixture.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace game::test {
namespace {

// The settings table of docs/guns.md, in rack order.
struct GunRow {
    // Template name, passed to Build() to find the recipe and used in the failure traces; Gun11 is
    // also matched by this name where the minigun parts are checked.
    const char* name;
    // Fire modes the Player component must allow, compared one by one; at least one of them must
    // also be set in the weapon table row at the same index.
    bool single, semi, burst;
    // Rounds in a full gun. A staged revolver must also list exactly this many entries in its
    // Reload bullets.
    int chamber;
    // Ties three things together: the Player flag, a shell template to throw, and exactly one
    // point tagged ShellEject. A gun without shells must have neither template nor point.
    bool hasShells;
    bool isCrossbow;
    // True where the gun carries a Reload component, with its own start, loading and finishing
    // clips and one object tagged Shell.
    bool staged;
};
// Position matters as much as content: tests below use the same index into kWeaponTable and
// kIcons, and address single guns by it, so index 10 is Gun11. Moving or inserting a row means
// moving its partners too.
constexpr GunRow kGuns[] = {
    {"Gun01", true, false, false, 1, false, false, false},
    {"Gun02", true, false, false, 6, true, false, false},
    {"Gun03", true, true, true, 30, true, false, false},
    {"Gun04", true, true, false, 36, true, false, false},
    {"Gun05", true, true, false, 10, false, false, false},
    {"Gun06", true, false, false, 6, true, false, true},
    {"Gun07", true, false, false, 12, false, false, false},
    {"Gun08", true, false, false, 5, false, false, true},
    {"Gun09", true, false, false, 10, true, false, false},
    {"Gun10", true, true, true, 30, true, false, false},
    {"Gun11", false, true, false, 100, true, false, false},
    {"Gun12", true, true, true, 30, true, false, false},
    {"Gun13", true, false, false, 1, false, true, false},
    {"Gun14", true, false, false, 10, true, false, false},
    {"Gun15", true, true, false, 50, true, false, false},
    {"Gun16", true, true, true, 32, true, false, false},
    {"Gun17", true, false, false, 5, true, false, false},
};
// Guards the loops that walk both tables with one index. It compares only the sizes; rows in a
// different order still compile.
static_assert(std::size(kGuns) == kWeaponTable.size());

// Gathers the text of every error-level entry in the log, oldest to newest as Entries() yields
// them, so a failing test can print a message and not just a count.
std::vector<std::string> Errors(engine::test::Harness& h) {
    std::vector<std::string> out;
    for (const auto& e : h.log().Entries())
        if (e.level == engine::LogLevel::Error)
            out.push_back(e.text);
    return out;
}

// Objects under `root` (itself included) with this tag, found whether active or not.
void Tagged(engine::SceneObject& root, std::string_view tag,
            std::vector<engine::SceneObject*>& out) {
    // Tests the object itself before its children, so results come out parent first. Matches are
    // appended and out is never cleared, which the recursion depends on.
    if (root.tag() == tag)
        out.push_back(&root);
    for (int i = 0; i < root.childCount(); ++i)
        Tagged(*root.GetChild(i), tag, out);
}

// Convenience form that starts the recursive overload with an empty list. No match gives an empty
// vector, so callers can compare its size with 0.
std::vector<engine::SceneObject*> Tagged(engine::SceneObject& root, std::string_view tag) {
    std::vector<engine::SceneObject*> out;
    Tagged(root, tag, out);
    return out;
}

// Collects T from root and everything below it, parent first, taking at most one T per object. The
// barrel check relies on it returning components that are switched off.
template <typename T>
void Components(engine::SceneObject& root, std::vector<T*>& out) {
    if (T* c = root.GetComponent<T>())
        out.push_back(c);
    for (int i = 0; i < root.childCount(); ++i)
        Components(*root.GetChild(i), out);
}

// Extent of every drawn mesh in the gun's own axes (its vertices, transformed).
void MeshBounds(engine::SceneObject& o, const glm::mat4& toGun, engine::MeshCache& primitives,
                glm::vec3& lo, glm::vec3& hi) {
    // An object with no renderer adds nothing to the extent, but the walk still goes on into its
    // children.
    if (const auto* r = o.GetComponent<engine::MeshRenderer>()) {
        // Read right to left: a vertex goes from the object's own space to the world, then into
        // the gun's axes. Every part is therefore measured in one frame, whatever its place in the
        // hierarchy.
        const glm::mat4 m = toGun * o.transform().localToWorldMatrix();
        r->VisitMeshes(primitives, [&](const engine::Mesh& mesh) {
            for (const engine::MeshVertex& v : mesh.vertices) {
                // The fourth component of 1 makes the matrix apply its translation as well as its
                // rotation and scale; with 0, each part would be measured as if it sat at the
                // origin.
                const glm::vec4 p = m * glm::vec4(v.position, 1.0f);
                // Works per axis, so the corners of the box may come from different vertices. The
                // caller must start lo high and hi low.
                lo = glm::min(lo, glm::vec3(p));
                hi = glm::max(hi, glm::vec3(p));
            }
        });
    }
    for (int i = 0; i < o.childCount(); ++i)
        MeshBounds(*o.GetChild(i), toGun, primitives, lo, hi);
}

class GunsTest : public GameFixture {
protected:
    engine::SceneManager& Scenes() { return *world().GetSystem<engine::SceneManager>(); }

    // Builds the gun on the stand its behaviour turns.
    engine::SceneObject* Build(const char* name) {
        const engine::SceneTemplate* t = Scenes().templates().Find(name);
        // A missing template comes back as null, so the calling test can stop on its own assertion
        // with the gun's name in the trace.
        if (!t)
            return nullptr;
        engine::SceneObject* gun = world().Instantiate(*t, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        // Build() never removes an earlier gun, so in the looping tests the guns pile up on this
        // one stand. That is why those tests work from the returned pointer and do not search the
        // world for a gun.
        gun->SetParent(&stand_, false);
        return gun;
    }

private:
    // Made while the fixture is constructed, after its GameFixture base. GoogleTest constructs a
    // new fixture for each test, so each test gets its own stand.
    engine::SceneObject& stand_ = Make("GunHolder");
};

TEST_F(GunsTest, EveryGunLoadsAndBuildsWithoutErrors) {
    for (const GunRow& row : kGuns) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(Build(row.name), nullptr) << "no template " << row.name;
    }
    // Stepping comes after the whole rack is built, so the check below covers errors from the
    // first frames as well as those from loading and building.
    h().Step(2);
    const auto errors = Errors(h());
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.size() << " errors, the first: " << errors.front();
}

TEST_F(GunsTest, EachGunCarriesWhatItsBehaviourNeeds) {
    for (const GunRow& row : kGuns) {
        SCOPED_TRACE(row.name);
        engine::SceneObject* gun = Build(row.name);
        ASSERT_NE(gun, nullptr);
        auto* player = gun->GetComponent<Player>();
        ASSERT_NE(player, nullptr);
        auto* ammo = gun->GetComponent<Ammo>();
        ASSERT_NE(ammo, nullptr);
        EXPECT_TRUE(ammo->AmmoList.empty()) << "the scene sets AmmoList";
        ASSERT_NE(gun->GetComponent<engine::AudioSource>(), nullptr);
        auto* anim = gun->GetComponent<engine::Animation>();
        ASSERT_NE(anim, nullptr);
        EXPECT_FALSE(anim->playAutomatically) << "a playing clip refuses single shots";
        // Each clip must be set, must not loop, and must have a length when the gun's Animation is
        // asked for it by name; a clip set on the Player alone is not enough.
        for (const auto& clip : {player->idleAnim, player->fireAnim, player->reloadAnim}) {
            ASSERT_NE(clip, nullptr);
            EXPECT_FALSE(clip->loop) << clip->name;
            EXPECT_GT(anim->Length(clip->name), 0.0f) << clip->name;
        }
        EXPECT_TRUE(player->FireEffect && player->HitEffect && player->Bullet &&
                    player->BulletHole);

        // Exactly one, since the size test further down takes the first match as the muzzle.
        EXPECT_EQ(Tagged(*gun, "FiringPosition").size(), 1u);
        EXPECT_EQ(Tagged(*gun, "ShellEject").size(), row.hasShells ? 1u : 0u);
        EXPECT_EQ(static_cast<bool>(player->shell), row.hasShells);

        const auto sticks = Tagged(*gun, "Stick");
        EXPECT_EQ(sticks.size(), row.isCrossbow ? 1u : 0u);
        for (engine::SceneObject* s : sticks)
            EXPECT_NE(s->GetComponent<engine::MeshRenderer>(), nullptr);

        auto* reload = gun->GetComponent<Reload>();
        // Checked in both directions: a staged gun must have the component and any other gun must
        // not.
        EXPECT_EQ(reload != nullptr, row.staged);
        if (reload) {
            EXPECT_FALSE(reload->enabled());
            for (const auto& clip : {reload->idle, reload->start, reload->finished})
                ASSERT_NE(clip, nullptr);
            ASSERT_NE(reload->reloading, nullptr);
            EXPECT_TRUE(reload->reloading->loop) << "the loading clip repeats through its stage";
            EXPECT_GT(anim->Length(reload->reloading->name), 0.0f);
            const auto shells = Tagged(*gun, "Shell");
            ASSERT_EQ(shells.size(), 1u);
            auto* shellMesh = shells[0]->GetComponent<engine::MeshRenderer>();
            ASSERT_NE(shellMesh, nullptr);
            EXPECT_FALSE(shellMesh->enabled()) << "shown only while the reload runs";
            if (reload->isRevolver) {
                ASSERT_EQ(static_cast<int>(reload->bullets.size()), row.chamber);
                // The conditional turns an empty entry into a failed expectation instead of a
                // dereference of nothing.
                for (const auto& b : reload->bullets)
                    EXPECT_NE(b ? b->GetComponent<engine::MeshRenderer>() : nullptr, nullptr);
            }
        }

        std::vector<MinigunBarrel*> barrels;
        Components(*gun, barrels);
        // The string_view makes this a comparison of characters; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(barrels.size(), std::string_view(row.name) == "Gun11" ? 1u : 0u);
        for (MinigunBarrel* b : barrels) {
            EXPECT_NE(&b->gameObject(), gun) << "the cluster spins, not the whole gun";
            EXPECT_FALSE(b->enabled()) << "spins only while firing";
            // The barrels are drawn by the object that turns, so they turn with it.
            const auto* drawn = b->gameObject().GetComponent<engine::MeshRenderer>();
            ASSERT_NE(drawn, nullptr) << "the spinning cluster draws its barrels";
            EXPECT_GE(drawn->parts().size(), 1u);
            const auto* spin = b->gameObject().GetComponent<SpinSound>();
            ASSERT_NE(spin, nullptr) << "the motor is heard while the barrel turns";
            EXPECT_TRUE(spin->spinUp && spin->spin && spin->spinDown);
            EXPECT_NE(b->gameObject().GetComponent<engine::AudioSource>(), nullptr);
        }
    }
}

// Every gun sounds like itself: its own shot, in takes no other gun plays, and a reload sound.
TEST_F(GunsTest, EveryGunHasItsOwnShotTakes) {
    // Declared outside the loop so that it spans the whole rack. It holds clip addresses, so a
    // repeat is caught both within one gun and between two guns.
    std::set<const engine::AudioClip*> seen;
    for (const GunRow& row : kGuns) {
        SCOPED_TRACE(row.name);
        engine::SceneObject* gun = Build(row.name);
        ASSERT_NE(gun, nullptr);
        const auto* player = gun->GetComponent<Player>();
        ASSERT_NE(player->fireAudio, nullptr);
        EXPECT_NE(player->reloadAudio, nullptr);
        const auto* variation = gun->GetComponent<ShotVariation>();
        ASSERT_NE(variation, nullptr);
        ASSERT_GE(variation->takes.size(), 2u);
        EXPECT_EQ(variation->takes[0], player->fireAudio) << "the first take is the shot sound";
        for (const auto& take : variation->takes) {
            ASSERT_NE(take, nullptr);
            // insert() reports false in second when the clip is already in the set, which is how a
            // shared take shows up.
            EXPECT_TRUE(seen.insert(take.get()).second) << take->name() << " is played twice";
        }
        // Both ranges must be above zero, so that shots do vary, and stay under a small ceiling.
        // For scale, 1.5 dB is a factor of about 1.19 in amplitude.
        EXPECT_GT(variation->pitchRange, 0.0f);
        EXPECT_LE(variation->pitchRange, 0.04f);
        EXPECT_GT(variation->levelRangeDb, 0.0f);
        EXPECT_LE(variation->levelRangeDb, 1.5f);
    }
}

// Every gun has a cone that suits it, and the pump, automatic and revolving shotguns (rack 4, 5
// and 6) fire pellets: a pistol tight, the minigun loose, a sniper rifle tightest.
TEST_F(GunsTest, ConesSuitTheGunsAndTheShotgunsFirePellets) {
    // Filled once per gun in rack order, so it can be indexed like kGuns. A failed ASSERT leaves
    // the test before the comparisons at the end, so those never read a short list.
    std::vector<float> spread;
    for (std::size_t i = 0; i < std::size(kGuns); ++i) {
        SCOPED_TRACE(kGuns[i].name);
        engine::SceneObject* gun = Build(kGuns[i].name);
        ASSERT_NE(gun, nullptr);
        const auto* player = gun->GetComponent<Player>();
        ASSERT_NE(player, nullptr);
        // Indices count from zero, so these are Gun05, Gun06 and Gun07.
        const bool shotgun = i == 4 || i == 5 || i == 6;
        // Comparing the two truth values also fails a gun outside the three that fires more than
        // one pellet.
        EXPECT_EQ(player->pellets > 1, shotgun);
        if (shotgun) {
            EXPECT_GE(player->pellets, 6);
            EXPECT_LE(player->pellets, Player::kMaxPellets);
        }
        EXPECT_GT(player->spread, 0.0f);
        EXPECT_LE(player->spread, 6.0f) << "every hole of a magazine lands on the board";
        spread.push_back(player->spread);
    }
    // Indices 8, 10, 16 and 5 are Gun09, Gun11, Gun17 and Gun06. Together the three checks demand
    // the strict order Gun17, Gun09, Gun11, Gun06 from tight to wide; the other guns are held only
    // to the limits in the loop.
    EXPECT_LT(spread[8], spread[10]) << "the Walter P22 tighter than the minigun";
    EXPECT_LT(spread[16], spread[8]) << "the sniper rifle tighter than the pistol";
    EXPECT_GT(spread[5], spread[10]) << "a shotgun's cone wider than the minigun's";
}

// The HUD icon each gun's ammunition shows, in rack order: pistols and sub-machine guns pistol
// rounds, rifles, sniper rifles, machine guns and the minigun rifle rounds, the three shotguns
// shells, the launcher its grenade, the crossbow its bolt.
TEST_F(GunsTest, EachGunShowsItsAmmunition) {
    // Paired with kGuns by index: entry 0 belongs to Gun01, entries 4 to 6 to the shotguns and
    // entry 12 to the crossbow Gun13.
    constexpr const char* kIcons[] = {
        "Texture/CartridgeGrenade", "Texture/CartridgeFull",   "Texture/CartridgeFull",
        "Texture/CartridgePistol",  "Texture/CartridgeShell",  "Texture/CartridgeShell",
        "Texture/CartridgeShell",   "Texture/CartridgePistol", "Texture/CartridgePistol",
        "Texture/CartridgePistol",  "Texture/CartridgeFull",   "Texture/CartridgeFull",
        "Texture/CartridgeBolt",    "Texture/CartridgePistol", "Texture/CartridgeFull",
        "Texture/CartridgePistol",  "Texture/CartridgeFull"};
    static_assert(std::size(kIcons) == std::size(kGuns));
    for (std::size_t i = 0; i < std::size(kGuns); ++i) {
        SCOPED_TRACE(kGuns[i].name);
        engine::SceneObject* gun = Build(kGuns[i].name);
        ASSERT_NE(gun, nullptr);
        const auto* ammo = gun->GetComponent<Ammo>();
        ASSERT_NE(ammo, nullptr);
        ASSERT_NE(ammo->icon, nullptr) << "the sprite is generated and loads";
        EXPECT_EQ(ammo->icon->path(), kIcons[i]);
    }
}

// One table: the settings of docs/guns.md, and the start mode of each weapon row allowed.
TEST_F(GunsTest, SettingsFollowTheTableAndAllowTheStartMode) {
    for (std::size_t i = 0; i < std::size(kGuns); ++i) {
        const GunRow& row = kGuns[i];
        SCOPED_TRACE(fmt::format("{} ({})", row.name, kWeaponTable[i].displayName));
        engine::SceneObject* gun = Build(row.name);
        ASSERT_NE(gun, nullptr);
        const Player& p = *gun->GetComponent<Player>();
        EXPECT_EQ(p.single, row.single);
        EXPECT_EQ(p.semi, row.semi);
        EXPECT_EQ(p.burst, row.burst);
        EXPECT_EQ(p.chamber, row.chamber);
        EXPECT_EQ(p.hasShells, row.hasShells);
        EXPECT_EQ(p.isCrossbow, row.isCrossbow);
        // Reads as "if the mode is allowed, its rate must be set". Gun01 has no semi mode, so it
        // passes whatever its semiRate holds.
        EXPECT_TRUE(!p.semi || p.semiRate > 0.0f);
        EXPECT_TRUE(!p.burst || p.burstRate > 0.0f);
        EXPECT_TRUE(!p.hasShells || p.shellOutForce > 0.0f);
        const WeaponRow& w = kWeaponTable[i];
        // One mode set on both sides is enough. Gun11 allows semi alone, so its weapon table row
        // must have semi set.
        EXPECT_TRUE((w.single && p.single) || (w.semi && p.semi) || (w.burst && p.burst));
    }
}

// Barrel along +Z with the muzzle point at the front, 0.2 to 1.2 m long, origin near the middle.
TEST_F(GunsTest, GunsAreSizedAndPointedAsDocumented) {
    for (const GunRow& row : kGuns) {
        SCOPED_TRACE(row.name);
        engine::SceneObject* gun = Build(row.name);
        ASSERT_NE(gun, nullptr);
        // Undoes the gun's own placement, so the figures below do not depend on where the stand
        // is.
        const glm::mat4 toGun = glm::inverse(gun->transform().localToWorldMatrix());
        // Starts inside out so that the first vertex sets both corners. If a gun drew nothing,
        // length would stay near -2e9 and fail the lower limit.
        glm::vec3 lo(1e9f), hi(-1e9f);
        engine::MeshCache primitives;
        MeshBounds(*gun, toGun, primitives, lo, hi);
        const float length = hi.z - lo.z;
        EXPECT_GE(length, 0.2f);
        EXPECT_LE(length, 1.2f);
        // The midpoint may be off by a twentieth of the length. For a gun from -0.43 to 0.37 the
        // length is 0.8, the limit 0.04 and the offset 0.03, which passes.
        EXPECT_LT(std::abs(lo.z + hi.z) / 2, 0.05f * length) << "origin mid-length";
        // Fails a model that stands upright, with its longest side along Y.
        EXPECT_LT(hi.y - lo.y, length);
        engine::SceneObject* muzzle = Tagged(*gun, "FiringPosition").front();
        // Brought into the gun's axes because hi was measured there.
        const glm::vec3 at = glm::vec3(toGun * glm::vec4(muzzle->transform().position(), 1));
        // One-sided: the point may be up to 3 cm behind the foremost vertex, or anywhere ahead of
        // it.
        EXPECT_GT(at.z, hi.z - 0.03f) << "the firing point sits at the muzzle";
        const glm::vec3 dir = muzzle->transform().forward();
        // Allows about 2.5 degrees off the axis, as the cosine of that angle is 0.999. The
        // direction is not passed through toGun, so this counts on the gun standing unturned, as
        // Build() places it.
        EXPECT_GT(dir.z, 0.999f) << "shots go along +Z";
    }
}

// A gun placed by a scene with its cartridge icons set through overrides fires and counts down.
TEST_F(GunsTest, AGunInASceneTakesItsIconsAndFires) {
    // Builds the ten icon objects as a JSON list; the comma goes in front of every entry but the
    // first, since JSON permits no trailing one.
    std::string icons;
    for (int i = 1; i <= 10; ++i)
        icons += fmt::format("{}{{\"name\": \"Bullet{}\"}}", i > 1 ? ", " : "", i);
    // The same ten icons as scene paths. They must match the nesting of Canvas, HudPanel and
    // BulletHolder in the scene text below.
    std::string list;
    for (int i = 1; i <= 10; ++i)
        list += fmt::format("{}\"Canvas/HudPanel/BulletHolder/Bullet{}\"", i > 1 ? ", " : "", i);
    // Doubled braces come out of fmt as single ones. The two plain pairs are the slots, filled in
    // order with the icon objects and the list of paths.
    const std::string text = fmt::format(R"({{"scene": "Range", "objects": [
      {{"name": "Canvas", "children": [{{"name": "HudPanel", "children": [
        {{"name": "BulletHolder", "children": [{}]}}]}}]}},
      {{"name": "GunHolder", "children": [
        {{"template": "Gun09", "name": "Pistol", "overrides": {{"Ammo": {{"AmmoList": [{}]}}}}}}]}}
    ]}})",
                                         icons, list);
    ASSERT_TRUE(Scenes().LoadFromText("Range", text));
    // The scene gives the instance its own name, so it is found as Pistol and not as Gun09.
    engine::SceneObject* pistol = world().Find("Pistol");
    ASSERT_NE(pistol, nullptr);
    // A reference to the component's own list, read again after the shot.
    const auto& ammoList = pistol->GetComponent<Ammo>()->AmmoList;
    ASSERT_EQ(ammoList.size(), 10u);
    // Shows that the paths became the scene's own objects and kept their order: index 9 is the
    // tenth icon.
    EXPECT_EQ(ammoList[9].get(), world().Find("Bullet10"));
    h().Step(1);
    // Gun09 allows only single fire, so the mode is set to match before the trigger is pulled.
    FireModeSelector::SetMode(FireMode::Single);
    auto* player = pistol->GetComponent<Player>();
    player->ReloadChamber();
    player->Fire();
    // Gun09 holds 10 rounds, so a full chamber less one shot leaves 9.
    EXPECT_EQ(player->GetAmmo(), 9);
    // Icons go out from the end of the list: with 9 rounds left, the one at index 9 is hidden.
    EXPECT_FALSE(ammoList[9]->activeSelf());
    EXPECT_TRUE(pistol->GetComponent<engine::Animation>()->IsPlaying(player->fireAnim->name));
    h().Step(1);
    // Gun09 throws shells, so a Casing must be in the world by the end of the step after the shot.
    EXPECT_NE(world().Find("Casing"), nullptr);
}

} // namespace
} // namespace game::test
