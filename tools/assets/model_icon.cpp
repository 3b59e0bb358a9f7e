// A small ray caster: each sample's ray runs along +X (the viewer stands on the gun's left, its
// barrel along +Z to the right, +Y up) and meets the parts' unit primitives in their own frames;
// the nearest hit is shaded like the game's lit shader (a light from above and in front, an
// ambient, a highlight on metal).
#include "tools/assets/model_icon.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <sstream>
#include <vector>

namespace tools {

namespace {

using Json = nlohmann::json;
using glm::mat4;
using glm::vec3;

// Each primitive is centred on the origin and spans -0.5 to 0.5 on its axes. `Hit` has these sizes
// built in.
enum class Shape { Box, Cylinder, Cone, Sphere };

// One primitive with everything the pixel loop needs worked out beforehand, so the JSON tree is
// walked once rather than for each ray.
struct Part {
    Shape shape;
    mat4 toLocal;     // world → the primitive's unit frame
    glm::mat3 normal; // local normal → world
    vec3 colour;      // linear
    bool metal = false;
    bool unlit = false;
    // Taken from the corners of the transformed unit cube, so they may be loose around round
    // shapes but never cut into one. They serve both to fit the picture and to skip parts a ray
    // can't meet.
    vec3 lo, hi; // world bounds
};

// A missing key arrives as a null value and yields the fallback, as does a list shorter than
// three. An element that is not a number throws, which RenderModelIcon catches.
vec3 ReadVec3(const Json& j, vec3 fallback) {
    if (!j.is_array() || j.size() < 3)
        return fallback;
    return vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

// Accepts "#RRGGBB" or a list of three numbers. On false `out` is untouched, so the caller's
// default stands.
bool ReadColour(const Json& j, vec3& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.size() < 7 || s[0] != '#')
            return false;
        // Only the six digits after the # are read, so a trailing alpha is ignored. "#FF8000"
        // splits into 255, 128 and 0, giving about (1, 0.5, 0). Text with no hex digit throws.
        const unsigned long v = std::stoul(s.substr(1, 6), nullptr, 16);
        out = vec3(static_cast<float>((v >> 16) & 255), static_cast<float>((v >> 8) & 255),
                   static_cast<float>(v & 255)) /
              255.0f;
        return true;
    }
    if (j.is_array() && j.size() >= 3) {
        // List values are taken as they stand, without the division by 255 used for hex.
        out = ReadVec3(j, vec3(1.0f));
        return true;
    }
    return false;
}

// The engine's Euler order: y, then x, then z.
glm::quat Euler(vec3 degrees) {
    const vec3 r = glm::radians(degrees);
    // A quaternion product acts from right to left, so a point is turned about z first, then x,
    // then y. Swapping factors would misplace any part turned about more than one axis.
    return glm::angleAxis(r.y, vec3(0, 1, 0)) * glm::angleAxis(r.x, vec3(1, 0, 0)) *
           glm::angleAxis(r.z, vec3(0, 0, 1));
}

// Walks the object tree depth first and appends a Part for each drawable mesh. An inactive object
// drops its whole subtree, not just its own meshes.
void Collect(const Json& object, const mat4& parent, bool root, std::vector<Part>& out) {
    if (object.value("active", true) == false)
        return;
    mat4 model = parent;
    // The root's own transform is ignored, so where the template places the gun doesn't affect the
    // icon.
    if (!root && object.contains("transform")) {
        const Json& t = object["transform"];
        // A point is scaled, then rotated, then moved, and lastly carried through the parent. With
        // scale 2, no rotation and position y 1, a local y of 0.5 lands at 0.5 · 2 + 1 = 2.
        model = parent *
                glm::translate(mat4(1.0f), ReadVec3(t.value("position", Json()), vec3(0))) *
                glm::mat4_cast(Euler(ReadVec3(t.value("rotation", Json()), vec3(0)))) *
                glm::scale(mat4(1.0f), ReadVec3(t.value("scale", Json()), vec3(1)));
    }
    for (const Json& c : object.value("components", Json::array())) {
        if (c.value("type", "") != "MeshRenderer" || c.value("enabled", true) == false)
            continue;
        const std::string mesh = c.value("mesh", "Box");
        Part p{};
        if (mesh == "Box")
            p.shape = Shape::Box;
        else if (mesh == "Cylinder")
            p.shape = Shape::Cylinder;
        else if (mesh == "Cone")
            p.shape = Shape::Cone;
        else if (mesh == "Sphere")
            p.shape = Shape::Sphere;
        else
            continue;
        const std::string shader = c.value("shader", "Lit");
        // Skipping these here also keeps them out of the bounds, so a glow or flash can't shrink
        // the gun in the picture.
        if (shader == "Effect" || shader == "Additive")
            continue;
        // White is the colour of a part whose own is missing or in neither accepted form.
        vec3 srgb(1.0f);
        ReadColour(c.value("color", Json()), srgb);
        // Lighting is computed on linear values, so the display gamma is taken off here and put
        // back for each sample. Mid grey 0.5 becomes about 0.22.
        p.colour = glm::pow(srgb, vec3(2.2f));
        p.metal = shader == "LitMetal";
        p.unlit = shader == "Unlit";
        p.toLocal = glm::inverse(model);
        // The inverse transpose keeps normals at right angles to their surface when a part is
        // scaled unevenly; the model matrix itself would tilt them.
        p.normal = glm::transpose(glm::inverse(glm::mat3(model)));
        // The bounds start inside out, so the first corner sets both ends.
        p.lo = vec3(1e9f);
        p.hi = vec3(-1e9f);
        for (int k = 0; k < 8; ++k) {
            // The three low bits of k pick the sides: k = 5 is binary 101, giving the corner (0.5,
            // -0.5, 0.5).
            const vec3 corner((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f,
                              (k & 4) ? 0.5f : -0.5f);
            const vec3 w = vec3(model * glm::vec4(corner, 1.0f));
            p.lo = glm::min(p.lo, w);
            p.hi = glm::max(p.hi, w);
        }
        out.push_back(p);
    }
    // Children are visited even when this object has no mesh, since it may exist only to position
    // them.
    for (const Json& child : object.value("children", Json::array()))
        Collect(child, model, false, out);
}

// The nearest hit of the ray o + t·d (t > 0) with the unit primitive; its local normal.
bool Hit(Shape shape, vec3 o, vec3 d, float& t, vec3& n) {
    // 1e30 stands for no hit yet, and the last line of the function tests for it.
    t = 1e30f;
    // Keeps the nearest candidate in front of the origin, so the cases below can offer theirs in
    // any order.
    auto consider = [&](float tt, vec3 nn) {
        if (tt > 1e-5f && tt < t) {
            t = tt;
            n = nn;
        }
    };
    switch (shape) {
    case Shape::Box: {
        // Slab test: t0 is the latest entry into the three pairs of faces and t1 the earliest
        // exit. From (-3, 0, 0) along +X, the x faces give 2.5 and 3.5 and the other axes set no
        // limit, so the hit is at 2.5.
        float t0 = -1e30f, t1 = 1e30f;
        vec3 n0(0.0f);
        for (int a = 0; a < 3; ++a) {
            // A ray parallel to a pair of faces would divide by zero. It misses if it runs outside
            // them; otherwise this axis sets no limit.
            if (std::abs(d[a]) < 1e-9f) {
                if (std::abs(o[a]) > 0.5f)
                    return false;
                continue;
            }
            float ta = (-0.5f - o[a]) / d[a], tb = (0.5f - o[a]) / d[a];
            vec3 na(0.0f);
            na[a] = d[a] > 0 ? -1.0f : 1.0f;
            if (ta > tb)
                std::swap(ta, tb);
            if (ta > t0) {
                t0 = ta;
                n0 = na;
            }
            t1 = std::min(t1, tb);
        }
        // Entering one slab after leaving another means the ray passes beside the box.
        if (t0 > t1)
            return false;
        consider(t0, n0);
        break;
    }
    case Shape::Sphere: {
        // The quadratic is a·t² + 2b·t + c = 0, with 0.25 the squared radius. From (-3, 0, 0)
        // along +X, b is -3, c is 8.75 and disc 0.25, so t = 2.5. Only the nearer root is tried,
        // which suits rays that start outside.
        const float b = glm::dot(o, d), c = glm::dot(o, o) - 0.25f, a = glm::dot(d, d);
        const float disc = b * b - a * c;
        if (disc < 0.0f)
            return false;
        const float tt = (-b - std::sqrt(disc)) / a;
        consider(tt, glm::normalize(o + d * tt));
        break;
    }
    case Shape::Cylinder:
    case Shape::Cone: {
        // Round Y: radius 0.5 (a cone narrows to its tip at y 0.5).
        const bool cone = shape == Shape::Cone;
        const float a = d.x * d.x + d.z * d.z;
        // A ray along the axis has no sideways motion and can meet only the end caps.
        if (a > 1e-12f) {
            if (!cone) {
                const float b = o.x * d.x + o.z * d.z, c = o.x * o.x + o.z * o.z - 0.25f;
                const float disc = b * b - a * c;
                if (disc >= 0.0f)
                    for (float s : {-1.0f, 1.0f}) {
                        const float tt = (-b + s * std::sqrt(disc)) / a;
                        const vec3 p = o + d * tt;
                        if (std::abs(p.y) <= 0.5f)
                            consider(tt, glm::normalize(vec3(p.x, 0.0f, p.z)));
                    }
            } else {
                // x² + z² = (0.5·(0.5 − y))²
                const float k = 0.25f;
                // `ya` is the cone's radius at the ray origin's height. Along the ray the radius
                // is ya − 0.5·d.y·t; squaring that and subtracting it from x² + z² gives A, B and
                // C.
                const float ya = 0.25f - 0.5f * o.y;
                const float A = a - k * d.y * d.y;
                const float B = o.x * d.x + o.z * d.z + 0.5f * ya * d.y;
                const float C = o.x * o.x + o.z * o.z - ya * ya;
                const float disc = B * B - A * C;
                if (disc >= 0.0f && std::abs(A) > 1e-12f)
                    for (float s : {-1.0f, 1.0f}) {
                        const float tt = (-B + s * std::sqrt(disc)) / A;
                        const vec3 p = o + d * tt;
                        // The squared equation also describes a mirrored cone above the tip, which
                        // the upper limit removes; the lower one ends the cone at its base.
                        if (p.y >= -0.5f && p.y <= 0.5f)
                            consider(tt, glm::normalize(vec3(p.x, 0.25f, p.z)));
                    }
            }
        }
        if (std::abs(d.y) > 1e-9f)
            for (const float cap : {-0.5f, 0.5f}) {
                if (cone && cap > 0.0f)
                    continue; // a cone's top is its tip
                const float tt = (cap - o.y) / d.y;
                const vec3 p = o + d * tt;
                if (p.x * p.x + p.z * p.z <= 0.25f)
                    consider(tt, vec3(0.0f, cap > 0 ? 1.0f : -1.0f, 0.0f));
            }
        break;
    }
    }
    return t < 1e29f;
}

} // namespace

std::optional<Canvas> RenderModelIcon(const std::string& file, int width, int height,
                                      std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read \"" + file + "\"";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Exceptions are switched off, so malformed text gives a discarded value to test, and comments
    // in the file are allowed.
    const Json doc = Json::parse(text.str(), nullptr, false, true);
    if (doc.is_discarded() || !doc.contains("object")) {
        error = "\"" + file + "\" is not a template";
        return std::nullopt;
    }
    std::vector<Part> parts;
    try {
        Collect(doc["object"], mat4(1.0f), true, parts);
    } catch (const std::exception& e) {
        // A number where a list was meant, a colour that is not hex: one line, not an abort.
        error = "\"" + file + "\" has a part the icon cannot read (" + e.what() + ")";
        return std::nullopt;
    }
    if (parts.empty()) {
        error = "\"" + file + "\" has no parts to draw";
        return std::nullopt;
    }
    vec3 lo(1e9f), hi(-1e9f);
    for (const Part& p : parts) {
        lo = glm::min(lo, p.lo);
        hi = glm::max(hi, p.hi);
    }
    // Fit the side view (z across, y up) with a margin, keeping proportions.
    const float margin = 0.06f;
    const float spanZ = hi.z - lo.z, spanY = hi.y - lo.y;
    // Pixels per world unit, the tighter direction winning. At 420 × 118 the margins leave about
    // 370 × 104, so a gun 0.8 long and 0.4 high gets min(462, 260) = 260.
    const float scale = std::min(static_cast<float>(width) * (1.0f - 2 * margin) / spanZ,
                                 static_cast<float>(height) * (1.0f - 2 * margin) / spanY);
    const float cz = 0.5f * (lo.z + hi.z), cy = 0.5f * (lo.y + hi.y);
    const vec3 toLight = glm::normalize(vec3(-0.6f, 0.7f, -0.3f)); // from the viewer's side, above
    const vec3 toEye(-1.0f, 0.0f, 0.0f);
    Canvas c(width, height);
    const int n = 3;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            vec3 sum(0.0f);
            float cover = 0.0f;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    // Samples sit at the centres of a 3 × 3 grid, at 1/6, 1/2 and 5/6 of the
                    // pixel.
                    const float x = static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / n;
                    const float y = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / n;
                    const float wz = cz + (x - 0.5f * static_cast<float>(width)) / scale;
                    // Subtracted because pixel rows count downward while world y points up.
                    const float wy = cy - (y - 0.5f * static_cast<float>(height)) / scale;
                    // Starting one unit before the lowest x puts the origin outside every part, as
                    // `Hit` expects.
                    const vec3 o(lo.x - 1.0f, wy, wz), d(1.0f, 0.0f, 0.0f);
                    float best = 1e30f;
                    vec3 colour(0.0f);
                    for (const Part& p : parts) {
                        if (wy < p.lo.y || wy > p.hi.y || wz < p.lo.z || wz > p.hi.z)
                            continue;
                        // The fourth component is 1 for the point and 0 for the direction, so only
                        // the point is translated. The local direction must not be normalised:
                        // left alone, t stays a world distance and can be compared between parts.
                        const vec3 lo3 = vec3(p.toLocal * glm::vec4(o, 1.0f));
                        const vec3 ld = vec3(p.toLocal * glm::vec4(d, 0.0f));
                        float t = 0.0f;
                        vec3 ln(0.0f);
                        if (!Hit(p.shape, lo3, ld, t, ln) || t >= best)
                            continue;
                        best = t;
                        if (p.unlit) {
                            colour = p.colour;
                            continue;
                        }
                        vec3 wn = glm::normalize(p.normal * ln);
                        // A surface the ray can see should face the eye, so a normal pointing away
                        // is turned round before lighting.
                        if (glm::dot(wn, toEye) < 0.0f)
                            wn = -wn;
                        const float diffuse = std::max(glm::dot(wn, toLight), 0.0f);
                        // A face square to the viewer has a diffuse term of about 0.62 and so gets
                        // 0.35 + 0.56 = 0.91 of its colour. The sum can pass 1, which the clamp
                        // below handles.
                        vec3 lit = p.colour * (0.35f + 0.9f * diffuse);
                        const vec3 h = glm::normalize(toLight + toEye);
                        const float spec = std::pow(std::max(glm::dot(wn, h), 0.0f), 24.0f);
                        lit += vec3(p.metal ? 0.6f : 0.08f) * spec;
                        colour = lit;
                    }
                    if (best < 1e29f) {
                        sum +=
                            glm::pow(glm::clamp(colour, vec3(0.0f), vec3(1.0f)), vec3(1.0f / 2.2f));
                        cover += 1.0f;
                    }
                }
            if (cover > 0.0f)
                c.Blend(px, py, vec4(sum / cover, 1.0f), cover / static_cast<float>(n * n));
        }
    return c;
}

} // namespace tools
