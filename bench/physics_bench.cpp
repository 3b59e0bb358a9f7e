// Physics benchmarks: a frame loop of ejected casings (spawned, pushed, landing, destroyed 2 s
// later) at a steady count, and one ray cast among 500 colliders.
#include "engine/core/world.h"
#include "engine/physics/physics.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace engine;

constexpr float kFrame = 0.02f; // one fixed step per frame
// At 0.02 s per frame a casing lives about 100 frames, a span that sizes both the spawn rate and
// the warm-up.
constexpr float kLife = 2.0f;
constexpr int kEmitters = 10;
// Must exceed the 100 frames of a casing's life, so that removals already balance spawns when
// measuring starts.
constexpr int kWarmupFrames = 120;
constexpr int kMeasuredFrames = 600;

// CPU time of this thread (ms): unlike the wall clock, not inflated when the machine is busy.
double ThreadCpuMs() {
    timespec ts{};
    // This clock covers the calling thread alone, so work done on other threads would not show in
    // the result.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Resident memory in KB, read from Linux's statm, whose first two fields are total and resident
// size in pages. Gives 0 if the file can't be opened or parsed.
long ResidentKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    // Dividing first gives KB per page: a 4096-byte page makes 4, so 1000 resident pages are 4000
    // KB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Plays the part of a casing's clink: counts the impacts it is told about.
class Clink : public Behaviour {
public:
    void OnCollisionEnter(const Collision& c) override {
        // An impact adds one however many contacts it carries, and nothing when the contact list
        // is empty.
        impacts += static_cast<int>(c.contacts.size() > 0);
    }
    int impacts = 0;
};

void SpawnCasing(World& world, const glm::vec3& position, const glm::quat& rotation) {
    SceneObject& casing = world.CreateObject("Casing");
    casing.transform().SetLocalPosition(position);
    casing.transform().SetLocalRotation(rotation);
    auto& rb = casing.AddComponent<Rigidbody>();
    rb.SetMass(0.01f);
    rb.SetCollisionGroup(1);
    // Casings ignore one another, so contacts come from the floor alone and don't multiply with
    // the number of casings in flight.
    rb.SetCollidesWithSameGroup(false);
    casing.AddComponent<BoxCollider>().SetSize({0.02f, 0.01f, 0.01f});
    casing.AddComponent<Clink>();
    // One sideways push: 1 N for one step gives a 10 g casing 2 m/s.
    rb.AddForce(rotation * glm::vec3(1.0f, 0.0f, 0.0f));
    world.Destroy(&casing, kLife);
}

// N casings alive in the steady state; reports the mean and 99th-percentile frame.
void BM_PhysicsCasings(benchmark::State& state) {
    const int alive = static_cast<int>(state.range(0));
    // Spawns per frame that hold the count steady: 1000 alive gives 1000 * 0.02 / 2 = 10, and 100
    // gives 1. Smaller counts round down to 0 and are raised to 1.
    const int perFrame = std::max(1, static_cast<int>(alive * kFrame / kLife));
    // Stretches the spawn interval when one casing per frame would be too many: 50 alive gives 100
    // / 50, one casing every 2 frames. For 1000 the division yields 0, raised to 1. The count is a
    // divisor, so it must not be zero.
    const int everyFrames = std::max(1, static_cast<int>(kLife / kFrame) / alive);
    for (auto _ : state) {
        World world;
        world.AddSystem<PhysicsWorld>();
        SceneObject& floor = world.CreateObject("Floor");
        // Half the box's height of 1 below zero, which puts the floor's top face at y = 0.
        floor.transform().SetLocalPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({40, 1, 40});
        std::vector<glm::vec3> positions;
        std::vector<glm::quat> rotations;
        for (int e = 0; e < kEmitters; ++e) {
            // Emitters stand evenly on a circle of radius 5. Turning by -angle about Y points each
            // one's local X axis away from the centre, so the push in SpawnCasing throws casings
            // outward.
            const float angle = 6.2831853f * static_cast<float>(e) / kEmitters;
            positions.push_back({5.0f * std::cos(angle), 1.2f, 5.0f * std::sin(angle)});
            rotations.push_back(glm::angleAxis(-angle, glm::vec3(0, 1, 0)));
        }
        std::vector<double> frames(kMeasuredFrames); // touched now, so it does not count in RSS
        int next = 0;
        long rssStart = 0;
        double cpu = 0;
        std::size_t objectsStart = 0;
        for (int f = 0; f < kWarmupFrames + kMeasuredFrames; ++f) {
            // Baselines are taken before the first measured frame spawns anything, to compare with
            // the figures after the last frame.
            if (f == kWarmupFrames) {
                rssStart = ResidentKb();
                objectsStart = world.objectCount();
            }
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuMs();
            // Spawning lies inside the timed span, so a frame's figure includes creating casings
            // as well as stepping them. The running index carries over between frames and takes
            // the emitters in turn.
            if (f % everyFrames == 0)
                for (int i = 0; i < perFrame; ++i, ++next)
                    SpawnCasing(world, positions[next % kEmitters], rotations[next % kEmitters]);
            world.Step(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            if (f >= kWarmupFrames)
                cpu += ThreadCpuMs() - c0;
            if (f >= kWarmupFrames)
                frames[static_cast<std::size_t>(f - kWarmupFrames)] =
                    std::chrono::duration<double, std::milli>(t1 - t0).count();
        }
        // Read before the search and the counters below, whose own allocations would otherwise add
        // to the figure.
        const long rssEnd = ResidentKb();
        int sleeping = 0;
        for (Rigidbody* rb : world.FindObjectsOfType<Rigidbody>())
            sleeping += rb->IsSleeping() ? 1 : 0;
        state.counters["sleeping"] = sleeping;
        double sum = 0;
        for (double t : frames)
            sum += t;
        // The percentile needs ascending order. With 600 frames the index is 0.99 * 599, cut to
        // 593, which leaves six slower frames above it.
        std::sort(frames.begin(), frames.end());
        state.counters["mean_ms"] = sum / static_cast<double>(frames.size());
        state.counters["cpu_mean_ms"] = cpu / static_cast<double>(frames.size());
        state.counters["p99_ms"] =
            frames[static_cast<std::size_t>(0.99 * static_cast<double>(frames.size() - 1))];
        // The floor is an object too, hence the minus one.
        state.counters["alive"] = static_cast<double>(world.objectCount() - 1);
        state.counters["alive_at_start"] = static_cast<double>(objectsStart - 1);
        state.counters["rss_start_kb"] = static_cast<double>(rssStart);
        state.counters["rss_end_kb"] = static_cast<double>(rssEnd);
    }
}
// One iteration is a whole run of 720 frames, so the reported time includes set-up and warm-up;
// the per-frame results are in the counters.
BENCHMARK(BM_PhysicsCasings)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// One closest-hit ray cast through a field of 500 static boxes and spheres.
void BM_PhysicsRaycast(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = world.AddSystem<PhysicsWorld>();
    // A fixed seed repeats the same props and targets on every run with the same standard library,
    // keeping results comparable.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-50.0f, 50.0f), y(0.0f, 10.0f), size(0.5f, 3.0f);
    for (int i = 0; i < 500; ++i) {
        SceneObject& o = world.CreateObject("Prop");
        o.transform().SetLocalPosition({xz(rng), y(rng), xz(rng)});
        if (i % 2 == 0)
            o.AddComponent<BoxCollider>().SetSize({size(rng), size(rng), size(rng)});
        else
            o.AddComponent<SphereCollider>().SetRadius(size(rng) * 0.5f);
    }
    world.Step(kFrame);
    // Targets are drawn ahead so that random number generation stays out of the timing. Their
    // count must stay a power of two, because the loop wraps its index with & 255.
    std::vector<glm::vec3> targets;
    for (int i = 0; i < 256; ++i)
        targets.push_back({xz(rng), y(rng), xz(rng)});
    // Prop centres start at z = -50 and no prop reaches 3 units from its centre, so the eye is
    // outside all of them.
    const glm::vec3 eye(0.0f, 5.0f, -70.0f);
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        const glm::vec3& target = targets[i++ & 255];
        // The target only sets the aim; the ray may hit a prop in front of it or beyond it.
        hits += physics.Raycast(eye, target - eye, 1000.0f, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    // The share of rays that hit something, useful when comparing times, since a changed scene can
    // shift the mix of hits and misses.
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// One fixed step of a still scene: 500 static colliders three levels deep (props on shelves on
// racks) and nothing moving — the cost of keeping colliders in step with their transforms.
void BM_PhysicsStillSceneStep(benchmark::State& state) {
    World world;
    world.AddSystem<PhysicsWorld>();
    for (int r = 0; r < 10; ++r) {
        SceneObject& rack = world.CreateObject("Rack");
        rack.transform().SetLocalPosition({static_cast<float>(r) * 4.0f, 0, 0});
        for (int s = 0; s < 5; ++s) {
            SceneObject& shelf = world.CreateObject("Shelf", &rack);
            shelf.transform().SetLocalPosition({0, static_cast<float>(s), 0});
            // Each shelf is turned 10 degrees more than the one below, so a prop's world pose
            // depends on its parents' rotation as well as their position.
            shelf.transform().SetLocalEulerAngles({0, 10.0f * static_cast<float>(s), 0});
            for (int p = 0; p < 10; ++p) {
                SceneObject& prop = world.CreateObject("Prop", &shelf);
                // Props 0.2 wide at 0.3 spacing leave gaps of 0.1, and a row ends near 2.8, short
                // of the next rack at 4, so no colliders touch.
                prop.transform().SetLocalPosition({static_cast<float>(p) * 0.3f, 0.2f, 0});
                prop.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
            }
        }
    }
    // The first step meets 500 new colliders; running it here leaves only steps with unchanged
    // transforms in the timing.
    world.Step(kFrame);
    for (auto _ : state)
        world.Step(kFrame);
}
BENCHMARK(BM_PhysicsStillSceneStep)->Unit(benchmark::kMicrosecond);

} // namespace
