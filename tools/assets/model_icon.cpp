// A small depth-buffered rasteriser: the viewer stands on the gun's left (looking along +X),
// its barrel along +Z to the right, +Y up; every triangle of every node is placed by its node's
// pose and shaded like the game's lit shader (a light from above and in front, an ambient, a
// highlight on metal) with its interpolated normal.
#include "tools/assets/model_icon.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tools {

namespace {

using glm::vec3;

// Decodes "#RRGGBB" into linear light, so that shading can scale and add it. A string that is too
// short or has no '#' gives white, and anything after the sixth digit is ignored. In "#804020" the
// red is 128, which becomes (128 / 255)^2.2, about 0.22.
vec3 Linear(const std::string& hex) {
    if (hex.size() < 7 || hex[0] != '#')
        return vec3(1.0f);
    const unsigned long v = std::stoul(hex.substr(1, 6), nullptr, 16);
    const vec3 srgb(static_cast<float>((v >> 16) & 255), static_cast<float>((v >> 8) & 255),
                    static_cast<float>(v & 255));
    return glm::pow(srgb / 255.0f, vec3(2.2f));
}

// A triangle already in the viewer's frame, where x is depth, y is up and z runs to the right, so
// the raster loop needs no nodes or poses. `material` indexes both model.materials and the albedo
// table.
struct Placed {
    vec3 p[3];
    vec3 n[3];
    int material;
};

} // namespace

std::optional<Canvas> RenderModelIcon(const meshkit::KitModel& model, int width, int height,
                                      std::string& error) {
    // Every node's pose in the model's frame (parents come first).
    std::vector<glm::mat4> poses(model.nodes.size(), glm::mat4(1.0f));
    // The viewer looks along +x: a pitch tips the gun's top towards them, a yaw its muzzle.
    const glm::mat4 view =
        glm::rotate(glm::mat4(1.0f), glm::radians(model.iconTurn.y), glm::vec3(0, 0, 1)) *
        glm::rotate(glm::mat4(1.0f), glm::radians(-model.iconTurn.x), glm::vec3(0, 1, 0));
    std::vector<Placed> tris;
    // The bounds start inside out so the first vertex sets both ends. Only triangles that are
    // drawn widen them, so a hidden node does not shrink the picture.
    vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const meshkit::KitNode& node = model.nodes[i];
        const glm::mat4 local =
            glm::translate(glm::mat4(1.0f), node.translation) * glm::mat4_cast(node.rotation);
        // A parent counts only if it comes earlier in the list, so its pose is already final when
        // read here; any other index makes the node a root.
        poses[i] = node.parent >= 0 && static_cast<std::size_t>(node.parent) < i
                       ? poses[static_cast<std::size_t>(node.parent)] * local
                       : local;
        const glm::mat4 place = view * poses[i];
        // Poses hold only rotations and translations, so the upper 3 × 3 turns normals correctly
        // without an inverse transpose.
        const glm::mat3 turn(place);
        // The skip comes after the pose is stored, because a shown child may hang from a hidden
        // parent.
        if (!node.shownAtRest)
            continue;
        for (const auto& [material, mesh] : node.meshes)
            for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
                Placed t{};
                t.material = material;
                for (int c = 0; c < 3; ++c) {
                    const std::uint32_t v = mesh.indices[k + static_cast<std::size_t>(c)];
                    t.p[c] = vec3(place * glm::vec4(mesh.positions[v], 1.0f));
                    t.n[c] = turn * mesh.normals[v];
                    lo = glm::min(lo, t.p[c]);
                    hi = glm::max(hi, t.p[c]);
                }
                tris.push_back(t);
            }
    }
    // This has to come before the fit: with no triangles the bounds are still inside out and give
    // no usable scale.
    if (tris.empty()) {
        error = "the model has no triangles to draw";
        return std::nullopt;
    }
    const int n = 3; // samples per pixel along each axis
    const int sw = width * n, sh = height * n;
    const float margin = 0.06f;
    // The tighter axis sets one scale for both, which keeps the proportions. A model 2 long and
    // 0.5 high in a 256 × 128 icon allows 112.64 pixels a unit across and 225.28 up, so 112.64
    // wins and becomes 337.92 samples a unit.
    const float scale = std::min(static_cast<float>(width) * (1.0f - 2 * margin) / (hi.z - lo.z),
                                 static_cast<float>(height) * (1.0f - 2 * margin) / (hi.y - lo.y)) *
                        static_cast<float>(n);
    const float cz = 0.5f * (lo.z + hi.z), cy = 0.5f * (lo.y + hi.y);
    // 1e30 marks a sample that nothing has covered; the averaging at the end tests for it with
    // 1e29.
    std::vector<float> depth(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh), 1e30f);
    std::vector<vec3> colour(depth.size(), vec3(0.0f));
    const vec3 toLight = glm::normalize(vec3(-0.6f, 0.7f, -0.3f));
    // The projection is parallel, so one eye direction, and with it one half vector, serves the
    // whole image.
    const vec3 toEye(-1.0f, 0.0f, 0.0f);
    const vec3 half = glm::normalize(toLight + toEye);
    std::vector<vec3> albedo;
    for (const meshkit::KitMaterial& m : model.materials)
        albedo.push_back(Linear(m.color));
    for (const Placed& t : tris) {
        glm::vec2 s[3];
        // Centres the bounds on the sample grid; y is subtracted the other way round because rows
        // run downwards.
        for (int c = 0; c < 3; ++c)
            s[c] = {(t.p[c].z - cz) * scale + 0.5f * static_cast<float>(sw),
                    (cy - t.p[c].y) * scale + 0.5f * static_cast<float>(sh)};
        // Twice the signed area. Its sign follows the winding, and dividing by it below makes the
        // weights positive inside either way, so both faces of a triangle are drawn.
        const float area =
            (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (std::abs(area) < 1e-9f)
            continue;
        // The box is clamped to the grid, which keeps every index into depth and colour in range.
        const int x0 =
            std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 =
            std::min(sw - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 =
            std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 =
            std::min(sh - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        const meshkit::KitMaterial& m = model.materials[static_cast<std::size_t>(t.material)];
        const bool unlit = m.shader == "Unlit", metal = m.shader == "LitMetal";
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // Each weight is the share of the area opposite its corner. For corners (0,0),
                // (4,0), (0,4) and a sample at (1,1), area is 16 and the weights are 0.5, 0.25 and
                // 0.25.
                const float w0 =
                    ((s[1].x - p.x) * (s[2].y - p.y) - (s[2].x - p.x) * (s[1].y - p.y)) / area;
                const float w1 =
                    ((s[2].x - p.x) * (s[0].y - p.y) - (s[0].x - p.x) * (s[2].y - p.y)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                    continue;
                const float d = w0 * t.p[0].x + w1 * t.p[1].x + w2 * t.p[2].x;
                const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) +
                                       static_cast<std::size_t>(x);
                // The viewer is on the -X side, so a smaller x is nearer. At equal depth the
                // triangle drawn first stays.
                if (d >= depth[at])
                    continue;
                depth[at] = d;
                const vec3 base = albedo[static_cast<std::size_t>(t.material)];
                if (unlit) {
                    colour[at] = base;
                    continue;
                }
                vec3 nn = w0 * t.n[0] + w1 * t.n[1] + w2 * t.n[2];
                // Opposed corner normals can cancel to zero, which cannot be normalised; facing
                // the viewer stands in.
                nn = glm::length(nn) > 0.0f ? glm::normalize(nn) : toEye;
                // A normal pointing away is flipped, so a surface seen from behind is lit as if it
                // faced the viewer.
                if (glm::dot(nn, toEye) < 0.0f)
                    nn = -nn;
                const float diffuse = std::max(glm::dot(nn, toLight), 0.0f);
                // The factor runs from 0.35 to 1.25, so values may pass 1 here; they are clamped
                // when the samples are averaged.
                vec3 lit = base * (0.35f + 0.9f * diffuse);
                const float spec =
                    std::pow(std::max(glm::dot(nn, half), 0.0f), metal ? 24.0f : 12.0f);
                lit += vec3(metal ? 0.6f : 0.08f) * spec;
                colour[at] = lit;
            }
    }
    Canvas c(width, height);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            vec3 sum(0.0f);
            float cover = 0.0f;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const std::size_t at =
                        static_cast<std::size_t>(py * n + sy) * static_cast<std::size_t>(sw) +
                        static_cast<std::size_t>(px * n + sx);
                    if (depth[at] < 1e29f) {
                        // Undoes the 2.2 power of Linear for each sample before averaging, so
                        // edges mix in display values.
                        sum += glm::pow(glm::clamp(colour[at], vec3(0.0f), vec3(1.0f)),
                                        vec3(1.0f / 2.2f));
                        cover += 1.0f;
                    }
                }
            // The colour is averaged over the hit samples alone and the misses go into the
            // coverage, so edges fade without darkening: 3 hits of 9 give full colour at a third
            // of the opacity.
            if (cover > 0.0f)
                c.Blend(px, py, glm::vec4(sum / cover, 1.0f), cover / static_cast<float>(n * n));
        }
    return c;
}

} // namespace tools
