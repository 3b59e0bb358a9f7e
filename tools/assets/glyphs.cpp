// The pictograms. Each is a union of a few primitive distances; constants are in the glyph's
// unit space (y up).
#include "tools/assets/glyphs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace tools {

namespace {

constexpr float kPi = 3.14159265359f;

// SdArc and TurnedBox are given angles in radians, so the glyph code writes degrees and passes
// them through here. With y up, 0 degrees points right and 90 points up, as Dir has it.
float Deg(float d) {
    return d * kPi / 180.0f;
}

vec2 Dir(float radians) {
    return vec2(std::cos(radians), std::sin(radians));
}

// An arrow head whose tip is at `tip`, pointing along unit `dir`.
float Head(vec2 p, vec2 tip, vec2 dir, float length, float halfWidth) {
    const vec2 side(-dir.y, dir.x);
    const vec2 base = tip - dir * length;
    // Subtracting 0.02 moves the zero line outwards, which rounds the corners and carries the
    // drawn point slightly past `tip`. `dir` must have length 1, or the head's length and width
    // both scale with it.
    return SdTriangle(p, tip, base + side * halfWidth, base - side * halfWidth) - 0.02f;
}

// A ring arc with an arrow head at its `to` end, pointing counter-clockwise.
float CurvedArrow(vec2 p, vec2 c, float r, float w, float from, float to) {
    // The arc stops 0.25 radians before `to` so that its blunt end hides under the head. At r =
    // 0.55 that is about 0.14 units back, while the head's base lies 0.32 - 0.1 = 0.22 back, so
    // the two overlap. A radius above roughly 0.88 would open a gap between them.
    const float arc = SdArc(p, c, r, w, from, to - 0.25f);
    // The direction of travel at angle `to` is a quarter turn ahead of the radius, which makes the
    // arrow counter-clockwise. Callers that want a clockwise arrow mirror the sample point's x
    // instead.
    const vec2 tangent = Dir(to + kPi / 2.0f);
    const vec2 tip = c + r * Dir(to) + tangent * 0.1f;
    return Union(arc, Head(p, tip, tangent, 0.32f, 0.24f));
}

// Signed distance to a five-pointed star with one point straight up. `r` is the radius of the
// outer points and `rf` the inner radius as a fraction of it, so 0.72 and 0.45 put the notches at
// 0.324. The sample is folded by the star's symmetry until a single edge has to be measured.
float Star5(vec2 p, float r, float rf) {
    const vec2 k1(0.809016994375f, -0.587785252292f);
    const vec2 k2(-k1.x, k1.y);
    // The folds depend on their order: mirror left onto right, reflect across the two lines with
    // normals k1 and k2, then mirror again. `max(..., 0)` leaves points already on the wanted side
    // where they are.
    p.x = std::abs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    // With the outer point moved to the origin, `ba` runs from it to the neighbouring notch for a
    // star of radius 1. That is why `h` is clamped to `r` and not to 1: `ba * r` is the full edge
    // at the real size.
    const vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0f, 1.0f);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    // The cross product tells which side of the edge the point is on: positive is outside. The
    // star's centre becomes (0, -r), gives a negative product and so counts as inside.
    const float s = p.y * ba.x - p.x * ba.y > 0.0f ? 1.0f : -1.0f;
    return glm::length(p - ba * h) * s;
}

// A box turned by `angle` radians about its centre.
float TurnedBox(vec2 p, vec2 c, vec2 half, float r, float angle) {
    // The sample point is turned the opposite way instead of the box. A rotation keeps lengths, so
    // the result is still a true distance and the corner radius is unaffected.
    return SdRoundBox(Rotate(p, c, -angle), c, half, r);
}

// Draws one tooth on the +x axis and repeats it eight times by folding the sample's angle into a
// single 45 degree sector.
float Gear(vec2 p) {
    const float sector = 2.0f * kPi / 8.0f;
    const float a = std::atan2(p.y, p.x);
    // fmod keeps the sign of its first argument, so 4 pi, a whole number of sectors, is added to
    // keep it positive. The result lies within half a sector of the nearest tooth's axis: -90
    // degrees becomes 652.5, leaves 22.5 after fmod, and ends at 0, the middle of a tooth.
    const float local = std::fmod(a + sector * 0.5f + 4.0f * kPi, sector) - sector * 0.5f;
    const vec2 q = glm::length(p) * Dir(local);
    const float teeth = SdRoundBox(q, vec2(0.6f, 0.0f), vec2(0.16f, 0.13f), 0.04f);
    const float body = Union(SdCircle(p, vec2(0.0f), 0.5f), teeth);
    // The hub hole is cut last, from body and teeth together. The inner ends of the teeth lie
    // inside the 0.5 disc, so no seam shows between them.
    return Subtract(body, SdCircle(p, vec2(0.0f), 0.2f));
}

// One upright cartridge centred on `x`. The case ends at y = 0.1, where the circle and the
// triangle's base, both 0.13 to either side, take over, so the outline narrows from there without
// a step.
float Bullet(vec2 p, float x) {
    const float body = SdRoundBox(p, vec2(x, -0.22f), vec2(0.13f, 0.32f), 0.03f);
    const float tip = SdCircle(p, vec2(x, 0.1f), 0.13f);
    const float point = SdTriangle(p, vec2(x - 0.13f, 0.1f), vec2(x + 0.13f, 0.1f), vec2(x, 0.42f));
    return Union(body, Union(tip, point));
}

float Trigger(vec2 p, vec2 c) {
    // Guard: the lower half of a ring.
    return SdArc(p, c, 0.1f, 0.025f, Deg(180.0f), Deg(360.0f));
}

// Like the other gun shapes, this one points its muzzle towards +x and hangs the grip below the
// barrel. Parts are simply merged, so their order does not matter, but neighbours must overlap: a
// union does not bridge a gap.
float PistolShape(vec2 p) {
    float d = SdRoundBox(p, vec2(0.05f, 0.18f), vec2(0.55f, 0.12f), 0.03f);
    d = Union(d, TurnedBox(p, vec2(-0.33f, -0.14f), vec2(0.13f, 0.28f), 0.04f, Deg(-14.0f)));
    d = Union(d, Trigger(p, vec2(-0.07f, 0.02f)));
    d = Union(d, SdRoundBox(p, vec2(0.52f, 0.2f), vec2(0.04f, 0.05f), 0.01f));
    return d;
}

float RevolverShape(vec2 p) {
    float d = SdRoundBox(p, vec2(0.35f, 0.22f), vec2(0.45f, 0.065f), 0.02f);
    d = Union(d, SdRoundBox(p, vec2(0.35f, 0.13f), vec2(0.4f, 0.03f), 0.02f));
    d = Union(d, SdRoundBox(p, vec2(-0.12f, 0.16f), vec2(0.18f, 0.13f), 0.05f));
    d = Union(d, TurnedBox(p, vec2(-0.42f, -0.12f), vec2(0.12f, 0.27f), 0.06f, Deg(-22.0f)));
    // The short stroke rising backwards from the frame is the hammer.
    d = Union(d, SdSegment(p, vec2(-0.3f, 0.22f), vec2(-0.42f, 0.34f), 0.035f));
    d = Union(d, Trigger(p, vec2(-0.14f, -0.02f)));
    return d;
}

float SmgShape(vec2 p) {
    float d = SdRoundBox(p, vec2(0.0f, 0.12f), vec2(0.42f, 0.12f), 0.03f);
    d = Union(d, SdRoundBox(p, vec2(0.62f, 0.14f), vec2(0.22f, 0.06f), 0.03f));
    // The magazine's top, -0.22 + 0.24 = 0.02, reaches just into the receiver, whose underside is
    // at 0.12 - 0.12 = 0. Shortening or lowering it by more than that overlap would detach it.
    d = Union(d, SdRoundBox(p, vec2(0.12f, -0.22f), vec2(0.07f, 0.24f), 0.02f));
    d = Union(d, TurnedBox(p, vec2(-0.24f, -0.14f), vec2(0.08f, 0.18f), 0.03f, Deg(-12.0f)));
    // Two struts start apart at the receiver's rear and converge on the butt plate, leaving an
    // open wedge that reads as a folding stock.
    d = Union(d, SdSegment(p, vec2(-0.42f, 0.15f), vec2(-0.85f, 0.08f), 0.035f));
    d = Union(d, SdSegment(p, vec2(-0.42f, 0.0f), vec2(-0.85f, 0.04f), 0.03f));
    d = Union(d, SdRoundBox(p, vec2(-0.86f, 0.06f), vec2(0.04f, 0.12f), 0.02f));
    return d;
}

float RifleShape(vec2 p) {
    float d = SdRoundBox(p, vec2(-0.05f, 0.1f), vec2(0.38f, 0.1f), 0.03f);
    d = Union(d, SdRoundBox(p, vec2(0.45f, 0.12f), vec2(0.2f, 0.07f), 0.03f));
    d = Union(d, SdRoundBox(p, vec2(0.8f, 0.13f), vec2(0.17f, 0.022f), 0.01f));
    d = Union(d, SdRoundBox(p, vec2(0.52f, 0.22f), vec2(0.02f, 0.05f), 0.01f));
    d = Union(d, TurnedBox(p, vec2(0.12f, -0.2f), vec2(0.075f, 0.2f), 0.03f, Deg(-18.0f)));
    d = Union(d, TurnedBox(p, vec2(-0.22f, -0.12f), vec2(0.065f, 0.15f), 0.03f, Deg(-15.0f)));
    d = Union(d, SdTriangle(p, vec2(-0.42f, 0.18f), vec2(-0.42f, 0.0f), vec2(-0.92f, -0.06f)));
    // The butt spans x from -0.92 to -0.8 and covers the sharp point in which the stock triangle
    // ends.
    d = Union(d, SdRoundBox(p, vec2(-0.86f, 0.03f), vec2(0.06f, 0.14f), 0.03f));
    return d;
}

float ShotgunShape(vec2 p) {
    float d = SdRoundBox(p, vec2(0.3f, 0.17f), vec2(0.6f, 0.045f), 0.02f);
    d = Union(d, SdRoundBox(p, vec2(0.25f, 0.07f), vec2(0.52f, 0.04f), 0.02f));
    // The fore-end reaches from y = -0.01 to 0.13, so it ties together the barrel above (from
    // 0.125) and the tube below (up to 0.11).
    d = Union(d, SdRoundBox(p, vec2(0.3f, 0.06f), vec2(0.17f, 0.07f), 0.04f));
    d = Union(d, SdRoundBox(p, vec2(-0.32f, 0.1f), vec2(0.16f, 0.11f), 0.03f));
    d = Union(d, Trigger(p, vec2(-0.3f, -0.04f)));
    d = Union(d, SdTriangle(p, vec2(-0.46f, 0.2f), vec2(-0.46f, -0.02f), vec2(-0.95f, -0.12f)));
    // The triangle alone would taper to a point; this stroke along its upper edge keeps the stock
    // thick up to the butt.
    d = Union(d, SdSegment(p, vec2(-0.46f, 0.2f), vec2(-0.95f, 0.06f), 0.04f));
    d = Union(d, SdRoundBox(p, vec2(-0.93f, -0.03f), vec2(0.04f, 0.12f), 0.02f));
    return d;
}

float SniperShape(vec2 p) {
    float d = SdRoundBox(p, vec2(-0.12f, 0.06f), vec2(0.3f, 0.075f), 0.03f);
    d = Union(d, SdRoundBox(p, vec2(0.5f, 0.08f), vec2(0.48f, 0.022f), 0.01f));
    d = Union(d, SdRoundBox(p, vec2(-0.08f, 0.27f), vec2(0.26f, 0.05f), 0.04f));
    d = Union(d, SdRoundBox(p, vec2(0.2f, 0.27f), vec2(0.05f, 0.07f), 0.03f));
    d = Union(d, SdRoundBox(p, vec2(-0.36f, 0.27f), vec2(0.04f, 0.065f), 0.03f));
    // Two mounts carry the sight. They run from y = 0.11 to 0.23, bridging the receiver's top at
    // 0.135 and the tube's underside at 0.22; moving the sight means resizing both.
    d = Union(d, SdRoundBox(p, vec2(-0.05f, 0.17f), vec2(0.03f, 0.06f), 0.01f));
    d = Union(d, SdRoundBox(p, vec2(-0.2f, 0.17f), vec2(0.03f, 0.06f), 0.01f));
    d = Union(d, Trigger(p, vec2(-0.2f, -0.04f)));
    d = Union(d, SdTriangle(p, vec2(-0.4f, 0.13f), vec2(-0.4f, -0.02f), vec2(-0.95f, -0.1f)));
    d = Union(d, SdSegment(p, vec2(-0.4f, 0.12f), vec2(-0.95f, 0.08f), 0.04f));
    d = Union(d, SdRoundBox(p, vec2(-0.93f, -0.01f), vec2(0.04f, 0.11f), 0.02f));
    // The two legs of the bipod share their upper end and spread to either side of it.
    d = Union(d, SdSegment(p, vec2(0.45f, 0.05f), vec2(0.35f, -0.3f), 0.018f));
    d = Union(d, SdSegment(p, vec2(0.45f, 0.05f), vec2(0.55f, -0.3f), 0.018f));
    return d;
}

// A rotary gun from the side: the barrel cluster with its front and middle clamps before the
// rotor housing, the receiver and its motor cap, an open carry handle (a front post and a bar
// reaching back, so no loop reads as a padlock's shackle), the spade grip and the belt chute.
float MinigunShape(vec2 p) {
    // A distance this large loses every union, so the first barrel simply replaces it.
    float d = 1e9f;
    for (float y : {-0.07f, 0.02f, 0.11f})
        d = Union(d, SdRoundBox(p, vec2(0.36f, y), vec2(0.54f, 0.026f), 0.02f));
    // Barrels, clamps, housing, receiver and cap are all centred on y = 0.02, as if on one axis.
    // Shift one and the others must follow.
    for (float x : {0.28f, 0.82f})
        d = Union(d, SdRoundBox(p, vec2(x, 0.02f), vec2(0.035f, 0.14f), 0.02f));
    d = Union(d, SdRoundBox(p, vec2(-0.2f, 0.02f), vec2(0.07f, 0.16f), 0.03f));
    d = Union(d, SdRoundBox(p, vec2(-0.5f, 0.02f), vec2(0.24f, 0.12f), 0.04f));
    d = Union(d, SdRoundBox(p, vec2(-0.78f, 0.02f), vec2(0.06f, 0.08f), 0.04f));
    d = Union(d, SdSegment(p, vec2(-0.22f, 0.16f), vec2(-0.22f, 0.3f), 0.035f));
    d = Union(d, SdSegment(p, vec2(-0.22f, 0.3f), vec2(-0.52f, 0.3f), 0.035f));
    d = Union(d, TurnedBox(p, vec2(-0.66f, -0.2f), vec2(0.05f, 0.12f), 0.03f, Deg(-12.0f)));
    // The chute starts near (-0.19, -0.16), right under the rotor housing's lower edge at -0.14,
    // and curves down and back from there.
    d = Union(d, SdArc(p, vec2(-0.1f, -0.38f), 0.24f, 0.05f, Deg(112.0f), Deg(178.0f)));
    return d;
}

float LauncherShape(vec2 p) {
    float d = SdRoundBox(p, vec2(0.22f, 0.1f), vec2(0.45f, 0.15f), 0.06f);
    d = Union(d, SdRoundBox(p, vec2(0.66f, 0.1f), vec2(0.04f, 0.17f), 0.02f));
    d = Union(d, SdRoundBox(p, vec2(-0.3f, 0.06f), vec2(0.12f, 0.1f), 0.03f));
    d = Union(d, TurnedBox(p, vec2(-0.36f, -0.18f), vec2(0.09f, 0.2f), 0.04f, Deg(-20.0f)));
    d = Union(d, Trigger(p, vec2(-0.22f, -0.06f)));
    // The sight post's foot at y = 0.24 is sunk only 0.01 into the tube, whose top is at 0.25.
    d = Union(d, SdRoundBox(p, vec2(0.1f, 0.3f), vec2(0.04f, 0.06f), 0.02f));
    return d;
}

float CrossbowShape(vec2 p) {
    float d = SdRoundBox(p, vec2(-0.05f, 0.0f), vec2(0.6f, 0.055f), 0.03f);
    d = Union(d, SdArc(p, vec2(0.2f, 0.0f), 0.4f, 0.035f, Deg(-62.0f), Deg(62.0f)));
    // The limb tips are worked out from the arc's own centre, radius and angle, so the strings
    // start exactly on them, at about (0.39, 0.35) and its mirror image. Change the arc and these
    // two lines together.
    const vec2 top = vec2(0.2f, 0.0f) + 0.4f * Dir(Deg(62.0f));
    const vec2 bottom = vec2(0.2f, 0.0f) + 0.4f * Dir(Deg(-62.0f));
    // Both halves of the string meet behind the limbs at (-0.2, 0), which shows the bow drawn.
    d = Union(d, SdSegment(p, top, vec2(-0.2f, 0.0f), 0.012f));
    d = Union(d, SdSegment(p, bottom, vec2(-0.2f, 0.0f), 0.012f));
    d = Union(d, TurnedBox(p, vec2(-0.3f, -0.14f), vec2(0.07f, 0.16f), 0.03f, Deg(-15.0f)));
    d = Union(d, SdTriangle(p, vec2(-0.6f, 0.05f), vec2(-0.6f, -0.05f), vec2(-0.95f, -0.14f)));
    d = Union(d, SdSegment(p, vec2(-0.1f, 0.09f), vec2(0.75f, 0.09f), 0.015f));
    d = Union(d, SdTriangle(p, vec2(0.72f, 0.14f), vec2(0.72f, 0.04f), vec2(0.84f, 0.09f)));
    return d;
}

float MachineGunShape(vec2 p) {
    float d = SdRoundBox(p, vec2(-0.15f, 0.1f), vec2(0.3f, 0.1f), 0.03f);
    float shroud = SdRoundBox(p, vec2(0.42f, 0.12f), vec2(0.3f, 0.065f), 0.03f);
    // The cooling holes are cut while the shroud is still on its own. Cutting them from the merged
    // shape could also bite into whatever part lies there.
    for (float x : {0.22f, 0.34f, 0.46f, 0.58f})
        shroud = Subtract(shroud, SdCircle(p, vec2(x, 0.12f), 0.025f));
    d = Union(d, shroud);
    d = Union(d, SdRoundBox(p, vec2(0.82f, 0.12f), vec2(0.12f, 0.025f), 0.01f));
    d = Union(d, SdRoundBox(p, vec2(-0.05f, -0.12f), vec2(0.1f, 0.12f), 0.02f));
    d = Union(d, TurnedBox(p, vec2(-0.32f, -0.12f), vec2(0.065f, 0.14f), 0.03f, Deg(-15.0f)));
    d = Union(d, SdTriangle(p, vec2(-0.45f, 0.18f), vec2(-0.45f, 0.0f), vec2(-0.93f, -0.06f)));
    d = Union(d, SdRoundBox(p, vec2(-0.88f, 0.04f), vec2(0.05f, 0.13f), 0.02f));
    d = Union(d, SdSegment(p, vec2(0.62f, 0.06f), vec2(0.52f, -0.3f), 0.018f));
    d = Union(d, SdSegment(p, vec2(0.62f, 0.06f), vec2(0.72f, -0.3f), 0.018f));
    return d;
}

} // namespace

// Looks a name up by a linear scan for an exact, case-sensitive match. On failure it returns false
// and leaves `out` untouched. "none" is a known name: it succeeds and yields the empty glyph.
bool GlyphByName(std::string_view name, Glyph& out) {
    static const std::pair<std::string_view, Glyph> kNames[] = {
        {"none", Glyph::None},
        {"fire", Glyph::Fire},
        {"reload", Glyph::Reload},
        {"next", Glyph::Next},
        {"previous", Glyph::Previous},
        {"rotate-left", Glyph::RotateLeft},
        {"rotate-right", Glyph::RotateRight},
        {"mode", Glyph::Mode},
        {"speaker", Glyph::Speaker},
        {"vibration", Glyph::Vibration},
        {"gear", Glyph::Gear},
        {"lock", Glyph::Lock},
        {"offline", Glyph::Offline},
        {"play", Glyph::Play},
        {"back", Glyph::Back},
        {"exit", Glyph::Exit},
        {"yes", Glyph::Yes},
        {"no", Glyph::No},
        {"star", Glyph::Star},
        {"more", Glyph::More},
        {"select", Glyph::Select},
        {"leaderboard", Glyph::Leaderboard},
        {"achievement", Glyph::Achievement},
        {"facebook", Glyph::Facebook},
        {"twitter", Glyph::Twitter},
        {"scope", Glyph::Scope},
        {"replay", Glyph::Replay},
        {"gun-pistol", Glyph::Pistol},
        {"gun-revolver", Glyph::Revolver},
        {"gun-smg", Glyph::Smg},
        {"gun-rifle", Glyph::Rifle},
        {"gun-shotgun", Glyph::Shotgun},
        {"gun-sniper", Glyph::Sniper},
        {"gun-minigun", Glyph::Minigun},
        {"gun-launcher", Glyph::Launcher},
        {"gun-crossbow", Glyph::Crossbow},
        {"gun-mg", Glyph::MachineGun},
    };
    for (const auto& [n, g] : kNames)
        if (n == name)
            return out = g, true;
    return false;
}

// Relies on the order of the enumerators: the guns must come last, starting with Pistol. A
// pictogram added after Pistol would be taken for a gun.
bool IsGunGlyph(Glyph g) {
    return g >= Glyph::Pistol;
}

// Signed distance from `p` to the glyph's outline: zero or less is ink, positive is background.
// GlyphBounds relies on this sign. Subtracting a constant from a shape thickens and rounds it, and
// mirrored pairs share one drawing by flipping the sample's x.
float GlyphDistance(Glyph g, vec2 p) {
    switch (g) {
    case Glyph::None:
        // Far outside everywhere, so the empty glyph has no ink at any point.
        return 1e9f;
    case Glyph::Fire: {
        float d = SdArc(p, vec2(0.0f), 0.55f, 0.075f, 0.0f, 2.0f * kPi);
        for (int i = 0; i < 4; ++i) {
            // Four ticks a quarter turn apart run from radius 0.25 to 0.85, crossing the ring at
            // 0.55 and leaving the middle free for the dot.
            const vec2 dir = Dir(static_cast<float>(i) * kPi / 2.0f);
            d = Union(d, SdSegment(p, dir * 0.25f, dir * 0.85f, 0.075f));
        }
        return Union(d, SdCircle(p, vec2(0.0f), 0.1f));
    }
    case Glyph::Reload:
        // The second arrow is the first turned by 180 degrees. Each head reaches about 10 degrees
        // past its `to` angle, which fits into the 40 degree gap before the other arrow's tail.
        return Union(CurvedArrow(p, vec2(0.0f), 0.55f, 0.1f, Deg(20.0f), Deg(160.0f)),
                     CurvedArrow(p, vec2(0.0f), 0.55f, 0.1f, Deg(200.0f), Deg(340.0f)));
    case Glyph::Next:
    case Glyph::Previous: {
        const vec2 q(g == Glyph::Next ? p.x : -p.x, p.y);
        return Union(SdSegment(q, vec2(-0.6f, 0.0f), vec2(0.1f, 0.0f), 0.13f),
                     Head(q, vec2(0.68f, 0.0f), vec2(1.0f, 0.0f), 0.55f, 0.5f));
    }
    case Glyph::RotateLeft:
    case Glyph::RotateRight: {
        // Unmirrored, the arrow runs counter-clockwise, which is the left turn; flipping x makes
        // it clockwise.
        const vec2 q(g == Glyph::RotateLeft ? p.x : -p.x, p.y);
        return CurvedArrow(q, vec2(0.0f, -0.05f), 0.52f, 0.1f, Deg(-60.0f), Deg(200.0f));
    }
    case Glyph::Mode:
        return Union(Bullet(p, -0.4f), Union(Bullet(p, 0.0f), Bullet(p, 0.4f)));
    case Glyph::Speaker: {
        float d = SdRoundBox(p, vec2(-0.45f, 0.0f), vec2(0.15f, 0.2f), 0.04f);
        // The flaring cone has four corners and is built from two triangles that share the
        // diagonal from (-0.35, 0.2) to (0.05, -0.55).
        d = Union(d, SdTriangle(p, vec2(-0.35f, 0.2f), vec2(0.05f, 0.55f), vec2(0.05f, -0.55f)));
        d = Union(d, SdTriangle(p, vec2(-0.35f, 0.2f), vec2(-0.35f, -0.2f), vec2(0.05f, -0.55f)));
        d = Union(d, SdArc(p, vec2(0.05f, 0.0f), 0.32f, 0.06f, Deg(-45.0f), Deg(45.0f)));
        return Union(d, SdArc(p, vec2(0.05f, 0.0f), 0.58f, 0.06f, Deg(-45.0f), Deg(45.0f)));
    }
    case Glyph::Vibration: {
        const float phone = Subtract(SdRoundBox(p, vec2(0.0f), vec2(0.3f, 0.55f), 0.1f),
                                     SdRoundBox(p, vec2(0.0f, 0.02f), vec2(0.2f, 0.4f), 0.03f));
        float d = Union(phone, SdCircle(p, vec2(0.0f, -0.47f), 0.04f));
        for (float side : {-1.0f, 1.0f}) {
            // Each side gets a zigzag of three strokes that share end points; `side` mirrors it,
            // with x0 nearer to the phone and x1 farther out.
            const float x0 = side * 0.45f, x1 = side * 0.6f;
            d = Union(d, SdSegment(p, vec2(x0, 0.35f), vec2(x1, 0.15f), 0.045f));
            d = Union(d, SdSegment(p, vec2(x1, 0.15f), vec2(x0, -0.05f), 0.045f));
            d = Union(d, SdSegment(p, vec2(x0, -0.05f), vec2(x1, -0.25f), 0.045f));
        }
        return d;
    }
    case Glyph::Gear:
        return Gear(p);
    case Glyph::Lock: // a padlock: body and shackle
        // The shackle's legs run down to y = 0.02, below the body's top at -0.22 + 0.32 = 0.1, so
        // the two are joined.
        return Union(SdRoundBox(p, vec2(0.0f, -0.22f), vec2(0.42f, 0.32f), 0.07f),
                     Union(SdArc(p, vec2(0.0f, 0.2f), 0.26f, 0.09f, 0.0f, kPi),
                           Union(SdSegment(p, vec2(-0.26f, 0.2f), vec2(-0.26f, 0.02f), 0.09f),
                                 SdSegment(p, vec2(0.26f, 0.2f), vec2(0.26f, 0.02f), 0.09f))));
    case Glyph::Offline: { // a wireless signal struck through
        const vec2 base(0.0f, -0.42f);
        float waves = SdCircle(p, base, 0.1f);
        for (float r : {0.28f, 0.52f, 0.76f})
            waves = Union(waves, SdArc(p, base, r, 0.07f, Deg(45.0f), Deg(135.0f)));
        const vec2 from(-0.55f, 0.5f), to(0.55f, -0.55f);
        // A wide stroke is cut out of the waves first, then a narrower one is drawn along the same
        // line. That leaves a clear band on both sides of the slash; in the other order the cut
        // would erase it.
        return Union(Subtract(waves, SdSegment(p, from, to, 0.16f)), SdSegment(p, from, to, 0.07f));
    }
    case Glyph::Scope: { // a scope's ring and crosshair, open at the centre
        float d = SdArc(p, vec2(0.0f), 0.52f, 0.08f, 0.0f, 2.0f * kPi);
        d = Union(d, SdSegment(p, vec2(-0.78f, 0.0f), vec2(-0.16f, 0.0f), 0.06f));
        d = Union(d, SdSegment(p, vec2(0.16f, 0.0f), vec2(0.78f, 0.0f), 0.06f));
        d = Union(d, SdSegment(p, vec2(0.0f, -0.78f), vec2(0.0f, -0.16f), 0.06f));
        d = Union(d, SdSegment(p, vec2(0.0f, 0.16f), vec2(0.0f, 0.78f), 0.06f));
        return Union(d, SdCircle(p, vec2(0.0f), 0.06f));
    }
    case Glyph::Replay: // a play triangle inside an arrow turning back
        // The end angle is 60 degrees written as 420 to keep `to` above `from`: the arrow sweeps
        // 310 degrees and leaves a 50 degree opening at the upper right.
        return Union(CurvedArrow(p, vec2(0.0f), 0.6f, 0.08f, Deg(110.0f), Deg(420.0f)),
                     SdTriangle(p, vec2(-0.16f, 0.26f), vec2(-0.16f, -0.26f), vec2(0.28f, 0.0f)) -
                         0.03f);
    case Glyph::Play:
        return SdTriangle(p, vec2(-0.3f, 0.5f), vec2(-0.3f, -0.5f), vec2(0.55f, 0.0f)) - 0.06f;
    case Glyph::Back: {
        float d = SdArc(p, vec2(0.15f, -0.05f), 0.35f, 0.1f, Deg(-90.0f), Deg(90.0f));
        // The straight strokes begin where the half circle ends, at y = -0.05 + 0.35 = 0.3 and
        // -0.05 - 0.35 = -0.4.
        d = Union(d, SdSegment(p, vec2(0.15f, 0.3f), vec2(-0.3f, 0.3f), 0.1f));
        d = Union(d, SdSegment(p, vec2(0.15f, -0.4f), vec2(-0.35f, -0.4f), 0.1f));
        return Union(d, Head(p, vec2(-0.62f, 0.3f), vec2(-1.0f, 0.0f), 0.4f, 0.32f));
    }
    case Glyph::Exit:
        // 415 degrees is 55 after a full turn, so the ring is open for 70 degrees centred on
        // straight up, where the vertical bar passes through.
        return Union(SdArc(p, vec2(0.0f, -0.05f), 0.5f, 0.1f, Deg(125.0f), Deg(415.0f)),
                     SdSegment(p, vec2(0.0f, 0.05f), vec2(0.0f, 0.65f), 0.1f));
    case Glyph::Yes:
        return Union(SdSegment(p, vec2(-0.5f, 0.02f), vec2(-0.15f, -0.35f), 0.13f),
                     SdSegment(p, vec2(-0.15f, -0.35f), vec2(0.55f, 0.42f), 0.13f));
    case Glyph::No:
        return Union(SdSegment(p, vec2(-0.42f, -0.42f), vec2(0.42f, 0.42f), 0.13f),
                     SdSegment(p, vec2(-0.42f, 0.42f), vec2(0.42f, -0.42f), 0.13f));
    case Glyph::Star:
        // The star reaches 0.72 up but only about 0.58 down, so it is lowered by 0.06 to sit
        // nearly centred, from 0.66 to -0.64 before rounding.
        return Star5(p - vec2(0.0f, -0.06f), 0.72f, 0.45f) - 0.03f;
    case Glyph::More: {
        float d = 1e9f;
        for (float x : {-0.26f, 0.26f})
            for (float y : {-0.26f, 0.26f})
                d = Union(d, SdRoundBox(p, vec2(x, y), vec2(0.19f), 0.07f));
        return d;
    }
    case Glyph::Select:
        return Union(SdArc(p, vec2(0.0f), 0.62f, 0.07f, 0.0f, 2.0f * kPi),
                     Union(SdSegment(p, vec2(-0.32f, 0.0f), vec2(-0.08f, -0.25f), 0.1f),
                           SdSegment(p, vec2(-0.08f, -0.25f), vec2(0.35f, 0.25f), 0.1f)));
    case Glyph::Leaderboard: {
        // The three bars stand on one baseline, y = -0.5. A new height needs a new centre to
        // match: centre minus half height must stay -0.5.
        float d = SdRoundBox(p, vec2(-0.38f, -0.2f), vec2(0.14f, 0.3f), 0.03f);
        d = Union(d, SdRoundBox(p, vec2(0.0f, -0.05f), vec2(0.14f, 0.45f), 0.03f));
        return Union(d, SdRoundBox(p, vec2(0.38f, -0.3f), vec2(0.14f, 0.2f), 0.03f));
    }
    case Glyph::Achievement: {
        float d = Subtract(SdCircle(p, vec2(0.0f, -0.2f), 0.38f),
                           Star5(p - vec2(0.0f, -0.22f), 0.24f, 0.45f));
        // The ribbons are added after the star is cut out of the medal. They end at y = 0.12,
        // above the star's top at 0.02, so they do not fill it in.
        d = Union(d, SdTriangle(p, vec2(-0.35f, 0.65f), vec2(-0.1f, 0.65f), vec2(0.05f, 0.12f)));
        d = Union(d, SdTriangle(p, vec2(0.35f, 0.65f), vec2(0.1f, 0.65f), vec2(-0.05f, 0.12f)));
        return d;
    }
    case Glyph::Facebook: {
        float d = SdSegment(p, vec2(0.0f, -0.62f), vec2(0.0f, 0.28f), 0.12f);
        // The hook runs from the top of the stem at (0, 0.28) to (0.28, 0.56), where the crossing
        // stroke picks it up.
        d = Union(d, SdArc(p, vec2(0.28f, 0.28f), 0.28f, 0.12f, Deg(90.0f), Deg(180.0f)));
        d = Union(d, SdSegment(p, vec2(0.28f, 0.56f), vec2(0.4f, 0.56f), 0.12f));
        return Union(d, SdSegment(p, vec2(-0.25f, 0.02f), vec2(0.3f, 0.02f), 0.1f));
    }
    case Glyph::Twitter: {
        // Negating a distance swaps inside and outside, so this keeps the part of the large disc
        // that lies outside the second one: a crescent open at the top.
        float d = Intersect(SdCircle(p, vec2(0.0f, 0.25f), 0.62f),
                            -SdCircle(p, vec2(-0.12f, 0.55f), 0.5f));
        // `p.y - 0.45` is a half plane that trims the crescent's horns above that height. The head
        // is added afterwards because its top, 0.28 + 0.2 = 0.48, would otherwise be clipped too.
        d = Intersect(d, p.y - 0.45f);
        d = Union(d, SdCircle(p, vec2(0.32f, 0.28f), 0.2f));
        d = Union(d, SdTriangle(p, vec2(0.45f, 0.38f), vec2(0.45f, 0.2f), vec2(0.7f, 0.3f)));
        return Union(d, SdTriangle(p, vec2(-0.55f, 0.1f), vec2(-0.3f, -0.1f), vec2(-0.75f, 0.4f)));
    }
    case Glyph::Pistol:
        return PistolShape(p);
    case Glyph::Revolver:
        return RevolverShape(p);
    case Glyph::Smg:
        return SmgShape(p);
    case Glyph::Rifle:
        return RifleShape(p);
    case Glyph::Shotgun:
        return ShotgunShape(p);
    case Glyph::Sniper:
        return SniperShape(p);
    case Glyph::Minigun:
        return MinigunShape(p);
    case Glyph::Launcher:
        return LauncherShape(p);
    case Glyph::Crossbow:
        return CrossbowShape(p);
    case Glyph::MachineGun:
        return MachineGunShape(p);
    }
    // Reached only if `g` holds a value without a case above; it then draws as empty.
    return 1e9f;
}

// Finds the ink's extent by sampling GlyphDistance on a square grid and keeping the extreme
// samples with a distance of zero or less. This takes around 360,000 evaluations a call, so it is
// costly to repeat. The box can fall short of the true edge by up to about one step on each side.
void GlyphBounds(Glyph g, vec2& lo, vec2& hi) {
    // Under a pixel at the largest scale a glyph is drawn (150 px a unit).
    constexpr float kStep = 1.0f / 200.0f;
    // Ink farther than this from the origin on either axis is not seen, so a larger glyph would
    // get a box that is too small.
    constexpr float kReach = 1.5f;
    // The box starts inside out so that the first hit sets both corners. With no hit, as for
    // Glyph::None, it stays that way, and a caller must check for `lo` above `hi` before using it
    // as a size.
    lo = vec2(1e9f);
    hi = vec2(-1e9f);
    for (float y = -kReach; y <= kReach; y += kStep)
        for (float x = -kReach; x <= kReach; x += kStep)
            if (GlyphDistance(g, vec2(x, y)) <= 0.0f) {
                lo = glm::min(lo, vec2(x, y));
                hi = glm::max(hi, vec2(x, y));
            }
}

} // namespace tools
