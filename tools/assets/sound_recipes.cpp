// Sound recipes. A gun's shot is layered: the bullet's crack (high-passed noise, a few
// milliseconds), the muzzle blast in the 1–4 kHz band that a phone speaker plays, the low body
// and a falling thump, the action cycling, and the range's early reflections and tail; then it
// is saturated a little, as a close recording overloads. Each gun has its own recipe and three
// takes that differ in seed and by a few per cent in pitch and decay. Mechanics are short
// filtered noise clicks with a pitched resonance; casings ring with inharmonic partials. The
// levels are set afterwards, by the mastering, from tools/sounds.txt.
#include "tools/assets/sound_recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace tools {

namespace {

// One shot's layers. Gains are relative; the mastering sets the level.
struct ShotRecipe {
    float seconds;
    float crack, crackHz, crackDecay;              // the bullet's snap: high-passed noise
    float blast, blastHz, blastQ, blastDecay;      // the muzzle blast in the 1–4 kHz band
    float body, bodyHz, bodyDecay, thumpHz, thump; // the low end: noise and a falling thump
    float mech, mechAt, mechHz;                    // the action cycling (0: none)
    float tail, tailHz, tailDecay;                 // the range's reverberation
    float drive;                                   // saturation, as a recording overloads
};

Sound Click(float seconds, float freq, float q, std::uint32_t seed);

// A per-take wobble of ±amount around 1, fixed by the take's seed.
float Wobble(Noise& n, float amount) {
    return 1.0f + amount * n.Next();
}

// `gun` seeds the layers that make the gun's character (crack, blast, body, tail), `take` the
// ones a take varies (the action, the wobble of pitch, decay and timing), so a gun's takes stay
// nearer one another than to another gun.
Sound GunShot(ShotRecipe p, std::uint32_t gun, std::uint32_t take) {
    const std::uint32_t seed = gun;
    Noise w(take * 7919u + 17u);
    p.crackHz *= Wobble(w, 0.06f);
    p.blastHz *= Wobble(w, 0.06f);
    p.blastDecay *= Wobble(w, 0.08f);
    p.bodyDecay *= Wobble(w, 0.08f);
    p.thumpHz *= Wobble(w, 0.05f);
    p.mechAt *= Wobble(w, 0.1f);
    p.tailDecay *= Wobble(w, 0.08f);

    Sound s = Sound::Silence(p.seconds);
    Sound front = Sound::Silence(0.05f); // the direct sound, echoed by the walls below
    if (p.crack > 0.0f) {
        Sound crack = NoiseBurst(0.02f, 0.0f, p.crackDecay, seed + 6);
        HighPass(crack, p.crackHz);
        HighPass(crack, p.crackHz);
        front.Mix(crack, 0.0f, p.crack);
    }
    if (p.blast > 0.0f) {
        Sound blast = NoiseBurst(0.05f, 0.0004f, p.blastDecay, seed + 1);
        BandPass(blast, p.blastHz, p.blastQ);
        front.Mix(blast, 0.0f, p.blast * 3.0f);
    }
    s.Mix(front, 0.0f, 1.0f);
    // Early reflections: floor, side walls, ceiling, backstop.
    const float echoes[][2] = {{0.006f, 0.45f}, {0.013f, 0.3f}, {0.021f, 0.22f}, {0.034f, 0.14f}};
    for (const auto& e : echoes) {
        Sound echo = front;
        LowPass(echo, 5000.0f);
        s.Mix(echo, e[0] * Wobble(w, 0.1f), e[1]);
    }
    if (p.body > 0.0f) {
        Sound body = NoiseBurst(p.seconds, 0.0006f, p.bodyDecay, seed + 2);
        LowPass(body, p.bodyHz, 2);
        s.Mix(body, 0.0f, p.body * 2.5f);
    }
    if (p.thump > 0.0f)
        s.Mix(Tone(p.seconds, p.thumpHz, p.thumpHz * 0.45f, p.bodyDecay * 1.5f), 0.0f, p.thump);
    if (p.mech > 0.0f) {
        // Bolt or slide back, then forward into battery a little later.
        s.Mix(Click(0.02f, p.mechHz, 5.0f, take + 3), p.mechAt, p.mech);
        s.Mix(Click(0.025f, p.mechHz * 0.8f, 4.0f, take + 4), p.mechAt * 1.9f, p.mech * 0.8f);
    }
    if (p.tail > 0.0f) {
        Sound tail = NoiseBurst(p.seconds, 0.008f, p.tailDecay, seed + 5);
        LowPass(tail, p.tailHz, 2);
        s.Mix(tail, 0.003f, p.tail * 2.0f);
    }
    HighPass(s, 30.0f);
    if (p.drive > 0.0f) {
        float peak = 0.0f;
        for (float x : s.samples)
            peak = std::max(peak, std::abs(x));
        if (peak > 0.0f)
            for (float& x : s.samples)
                x /= peak;
        Saturate(s, p.drive);
    }
    return s;
}

Sound Click(float seconds, float freq, float q, std::uint32_t seed) {
    Sound s = NoiseBurst(seconds, 0.0f, seconds * 0.25f, seed);
    BandPass(s, freq, q);
    FadeOut(s, seconds * 0.2f);
    return s;
}

Sound Clink(float freq, float decay, float bounceGap, std::uint32_t seed) {
    const std::vector<float> ratios = {1.0f, 2.76f, 5.40f, 8.93f, 13.3f};
    Sound s = Sound::Silence(0.8f);
    Sound hit = Ring(0.7f, freq, ratios, decay);
    Sound tick = Click(0.004f, 6000.0f, 1.0f, seed);
    s.Mix(tick, 0.0f, 1.5f);
    s.Mix(hit, 0.0f, 1.0f);
    // The casing bounces once, softer and a little higher as it settles.
    s.Mix(tick, bounceGap, 0.6f);
    s.Mix(Ring(0.6f, freq * 1.04f, ratios, decay * 0.6f), bounceGap, 0.45f);
    return s;
}

// The string and the limbs are the bow's (`gun`); the take varies the pitch and the buzz.
Sound Crossbow(std::uint32_t gun, std::uint32_t take) {
    const std::uint32_t seed = gun;
    Noise w(take * 31u + 5u);
    Sound s = Sound::Silence(2.3f);
    // Karplus–Strong: a noise-filled delay line averaged as it loops makes a plucked string;
    // the loss per period damps it by about 50 dB a second, as a string pressed by its stops.
    const int period = static_cast<int>(kSampleRate / (196.0f * Wobble(w, 0.03f)));
    std::vector<float> line(static_cast<std::size_t>(period));
    Noise n(seed);
    for (float& v : line)
        v = n.Next();
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        const std::size_t k = i % line.size();
        const float next = line[(k + 1) % line.size()];
        const float out = line[k];
        line[k] = 0.48f * (out + next);
        s.samples[i] = out * 0.7f;
    }
    // The limbs slapping the stops and the string's buzz carry the sound on a small speaker.
    Sound slap = NoiseBurst(0.06f, 0.0f, 0.008f, seed + 1);
    BandPass(slap, 2200.0f * Wobble(w, 0.05f), 1.2f);
    s.Mix(slap, 0.0f, 3.0f);
    Sound thwack = NoiseBurst(0.1f, 0.0f, 0.02f, seed + 2);
    LowPass(thwack, 900.0f, 2);
    s.Mix(thwack, 0.002f, 2.5f);
    Sound buzz = NoiseBurst(0.3f, 0.005f, 0.07f, take + 3);
    BandPass(buzz, 3100.0f, 6.0f);
    s.Mix(buzz, 0.01f, 0.6f);
    return s;
}

Sound GrenadeThump(std::uint32_t seed) {
    Noise w(seed * 13u + 1u);
    Sound s = Sound::Silence(1.7f);
    // The hollow "bloop" of a low-pressure launcher: the tube's note and a soft pop.
    s.Mix(Tone(1.0f, 210.0f * Wobble(w, 0.04f), 90.0f, 0.05f), 0.0f, 1.0f);
    s.Mix(Tone(1.0f, 95.0f, 50.0f, 0.08f), 0.0f, 0.8f);
    Sound pop = NoiseBurst(0.3f, 0.0008f, 0.02f, seed);
    BandPass(pop, 1100.0f * Wobble(w, 0.05f), 1.0f);
    s.Mix(pop, 0.0f, 3.0f);
    Sound tube = NoiseBurst(0.3f, 0.002f, 0.04f, seed + 1);
    BandPass(tube, 420.0f, 5.0f);
    s.Mix(tube, 0.0f, 2.0f);
    Sound tail = NoiseBurst(1.7f, 0.01f, 0.13f, seed + 2);
    LowPass(tail, 1500.0f, 2);
    s.Mix(tail, 0.005f, 0.5f);
    return s;
}

// A suppressed gun: the suppressor's low puff and its baffles' hiss, a small thump, and the
// action, which is as loud as the shot itself. Subsonic rounds: no bullet crack.
struct SuppressedRecipe {
    float puffHz, puffDecay;   // the gas leaving the can: low-passed noise
    float hiss, hissHz;        // the baffles: low-passed noise under the 3 kHz crack band
    float thumpHz, thumpDecay; // the can's body
    float actionHz, actionAt;  // the bolt or carrier back, then forward (a little later)
    float tailDecay;
};

Sound Suppressed(const SuppressedRecipe& p, std::uint32_t gun, std::uint32_t take) {
    Noise w(take * 3u + 7u);
    Sound s = Sound::Silence(0.9f);
    Sound puff = NoiseBurst(0.5f, 0.001f, p.puffDecay * Wobble(w, 0.08f), gun);
    LowPass(puff, p.puffHz * Wobble(w, 0.05f), 3);
    s.Mix(puff, 0.0f, 2.5f);
    Sound hiss = NoiseBurst(0.3f, 0.001f, 0.025f, gun + 1);
    LowPass(hiss, p.hissHz, 3);
    HighPass(hiss, 900.0f);
    s.Mix(hiss, 0.0f, p.hiss);
    s.Mix(Tone(0.5f, p.thumpHz * Wobble(w, 0.04f), p.thumpHz * 0.5f, p.thumpDecay), 0.0f, 0.6f);
    const float at = p.actionAt * Wobble(w, 0.1f);
    Sound back = Click(0.03f, p.actionHz * Wobble(w, 0.05f), 4.0f, take + 3);
    LowPass(back, p.actionHz * 1.2f, 2);
    s.Mix(back, at, 1.1f);
    Sound home = Click(0.03f, p.actionHz * 0.8f, 4.0f, take + 4);
    LowPass(home, p.actionHz * 1.2f, 2);
    s.Mix(home, at * 2.1f, 0.8f);
    Sound tail = NoiseBurst(0.9f, 0.005f, p.tailDecay, gun + 5);
    LowPass(tail, 1500.0f, 2);
    s.Mix(tail, 0.0f, 0.3f);
    return s;
}

Sound Explosion() {
    Sound s = Sound::Silence(3.2f);
    Sound blast = NoiseBurst(3.2f, 0.002f, 0.12f, 301);
    LowPass(blast, 900.0f, 2);
    s.Mix(blast, 0.0f, 3.0f);
    s.Mix(Tone(3.2f, 70.0f, 30.0f, 0.3f), 0.0f, 1.0f);
    Sound bang = NoiseBurst(0.1f, 0.0f, 0.015f, 302);
    BandPass(bang, 2000.0f, 0.8f);
    s.Mix(bang, 0.0f, 2.0f);
    Noise n(303);
    // Debris and crackle scattered over the first half second.
    for (int i = 0; i < 30; ++i) {
        const float u = 0.5f + 0.5f * n.Next();
        s.Mix(Click(0.015f, 1500.0f + 2500.0f * (0.5f + 0.5f * n.Next()), 3.0f,
                    304u + static_cast<std::uint32_t>(i)),
              0.05f + 0.6f * u * u, 0.5f * (1.0f - u * 0.6f));
    }
    Sound rumble = NoiseBurst(3.2f, 0.05f, 0.42f, 340);
    LowPass(rumble, 300.0f, 2);
    s.Mix(rumble, 0.02f, 2.0f);
    HighPass(s, 25.0f);
    return s;
}

Sound MagOut() {
    Sound s = Sound::Silence(0.6f);
    s.Mix(Click(0.03f, 2800.0f, 5.0f, 71), 0.0f, 1.0f);
    Sound slide = NoiseBurst(0.18f, 0.04f, 0.06f, 72);
    BandPass(slide, 1800.0f, 2.0f);
    s.Mix(slide, 0.03f, 0.6f);
    s.Mix(Ring(0.15f, 900.0f, {1.0f, 2.3f, 4.1f}, 0.04f), 0.05f, 0.15f);
    return s;
}

Sound MagIn() {
    Sound s = Sound::Silence(0.55f);
    Sound thunk = NoiseBurst(0.12f, 0.0f, 0.02f, 81);
    LowPass(thunk, 900.0f, 2);
    s.Mix(thunk, 0.0f, 2.0f);
    s.Mix(Tone(0.12f, 320.0f, 240.0f, 0.025f), 0.0f, 0.5f);
    s.Mix(Click(0.025f, 3800.0f, 6.0f, 82), 0.012f, 1.2f);
    return s;
}

Sound Bolt() {
    Sound s = Sound::Silence(0.8f);
    s.Mix(Click(0.03f, 2400.0f, 5.0f, 91), 0.0f, 1.0f);
    Sound scrape = NoiseBurst(0.12f, 0.03f, 0.05f, 92);
    BandPass(scrape, 3000.0f, 3.0f);
    s.Mix(scrape, 0.02f, 0.4f);
    s.Mix(Click(0.035f, 3400.0f, 6.0f, 93), 0.14f, 1.0f);
    s.Mix(scrape, 0.24f, 0.35f);
    s.Mix(Click(0.04f, 2000.0f, 5.0f, 94), 0.36f, 1.3f);
    s.Mix(Ring(0.12f, 1300.0f, {1.0f, 2.6f, 4.9f}, 0.03f), 0.36f, 0.2f);
    return s;
}

Sound ShellInsert() {
    Sound s = Sound::Silence(0.7f);
    Sound push = NoiseBurst(0.06f, 0.01f, 0.02f, 101);
    BandPass(push, 1500.0f, 2.0f);
    s.Mix(push, 0.0f, 0.5f);
    Sound thunk = NoiseBurst(0.3f, 0.0f, 0.02f, 102);
    LowPass(thunk, 700.0f, 2);
    s.Mix(thunk, 0.05f, 2.0f);
    s.Mix(Click(0.02f, 3000.0f, 5.0f, 103), 0.055f, 0.7f);
    return s;
}

Sound Cylinder() {
    Sound s = Sound::Silence(0.8f);
    // A ratchet: the pawl clicking past each chamber while the cylinder turns.
    for (int i = 0; i < 6; ++i) {
        const float at = 0.02f + static_cast<float>(i) * 0.07f;
        s.Mix(Click(0.02f, 4200.0f - 150.0f * static_cast<float>(i), 8.0f,
                    111u + static_cast<std::uint32_t>(i)),
              at, 1.0f - 0.08f * static_cast<float>(i));
    }
    s.Mix(Click(0.04f, 2200.0f, 4.0f, 120), 0.46f, 1.4f);
    return s;
}

Sound Pump() {
    Sound s = Sound::Silence(0.75f);
    for (float at : {0.0f, 0.22f}) {
        Sound chk = NoiseBurst(0.12f, 0.004f, 0.03f, at > 0.0f ? 131u : 132u);
        BandPass(chk, at > 0.0f ? 1900.0f : 1500.0f, 1.5f);
        s.Mix(chk, at, 1.0f);
        Sound body = NoiseBurst(0.08f, 0.0f, 0.02f, at > 0.0f ? 133u : 134u);
        LowPass(body, 600.0f, 2);
        s.Mix(body, at + 0.06f, 1.5f);
        s.Mix(Click(0.03f, 3000.0f, 5.0f, 135), at + 0.07f, 0.7f);
    }
    return s;
}

Sound UiClick() {
    Sound s = Sound::Silence(0.2f);
    s.Mix(Tone(0.06f, 1900.0f, 1500.0f, 0.012f), 0.0f, 1.0f);
    s.Mix(Click(0.01f, 5000.0f, 2.0f, 141), 0.0f, 0.6f);
    return s;
}

Sound GlassCrack() {
    Sound s = Sound::Silence(1.1f);
    Sound snap = NoiseBurst(0.05f, 0.0f, 0.008f, 151);
    HighPass(snap, 3000.0f);
    s.Mix(snap, 0.0f, 1.5f);
    Noise n(152);
    // Splinters: many tiny high rings scattered over the first half second, sparser later.
    for (int i = 0; i < 40; ++i) {
        const float u = 0.5f + 0.5f * n.Next();
        const float at = 0.5f * u * u;
        const float freq = 3000.0f + 4000.0f * (0.5f + 0.5f * n.Next());
        s.Mix(Ring(0.08f, freq, {1.0f, 1.71f, 2.93f}, 0.012f), at, 0.35f * (1.0f - u * 0.7f));
    }
    Sound crunch = NoiseBurst(0.5f, 0.0f, 0.12f, 153);
    BandPass(crunch, 4500.0f, 0.9f);
    s.Mix(crunch, 0.0f, 0.35f);
    return s;
}

// The rotor's speed at full spin, in turns a second × 6 barrels = the whine's pitch.
constexpr float kSpinHz = 200.0f;

// A motor whine over `seconds` whose pitch follows `hz(t)` and whose level follows `level(t)`.
template <class Hz, class Level>
Sound Motor(float seconds, Hz hz, Level level, std::uint32_t seed) {
    Sound s = Sound::Silence(seconds);
    Sound whoosh = NoiseBurst(seconds, 0.0f, 1000.0f, seed);
    BandPass(whoosh, 1400.0f, 0.8f);
    double phase = 0.0;
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        phase += 6.283185307179586 * static_cast<double>(hz(t)) / kSampleRate;
        float v = 0.0f;
        for (int h = 1; h <= 6; ++h)
            v +=
                std::sin(static_cast<float>(phase) * static_cast<float>(h)) / static_cast<float>(h);
        // The barrels' whoosh pulses once per barrel passing.
        const float pulse = 0.6f + 0.4f * std::sin(static_cast<float>(phase / 6.0));
        s.samples[i] = level(t) * (0.35f * v + 0.8f * whoosh.samples[i] * pulse);
    }
    return s;
}

Sound MinigunSpinUp() {
    const float seconds = 0.7f;
    Sound s = Motor(
        seconds, [&](float t) { return kSpinHz * (0.25f + 0.75f * std::sqrt(t / seconds)); },
        [&](float t) { return std::min(1.0f, 0.3f + t / seconds); }, 161);
    // It ends at the loop's pitch and level, so the loop follows without a step.
    return s;
}

Sound MinigunSpinLoop() {
    // A whole number of whine cycles and of barrel pulses: 0.6 s at 200 Hz is 120 and 20.
    const float seconds = 0.6f;
    Sound s = Sound::Silence(seconds);
    // Filtered round the loop, so the noise runs on across the seam.
    Sound noise = NoiseBurst(seconds, 0.0f, 1000.0f, 163);
    Circular(noise, [](Sound& x) { BandPass(x, 1400.0f, 0.8f); });
    double phase = 0.0;
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        phase += 6.283185307179586 * static_cast<double>(kSpinHz) / kSampleRate;
        float v = 0.0f;
        for (int h = 1; h <= 6; ++h)
            v +=
                std::sin(static_cast<float>(phase) * static_cast<float>(h)) / static_cast<float>(h);
        const float pulse = 0.6f + 0.4f * std::sin(static_cast<float>(phase / 6.0));
        s.samples[i] = 0.35f * v + 0.8f * noise.samples[i] * pulse;
    }
    return s;
}

Sound MinigunSpinDown() {
    const float seconds = 1.6f;
    Sound s = Motor(
        seconds,
        [&](float t) {
            const float u = t / seconds;
            return kSpinHz * (1.0f - 0.85f * u) * (1.0f - 0.1f * u * u);
        },
        [&](float t) { return std::exp(-6.0f * t / seconds); }, 164);
    return s;
}

// Reloads, one per mechanism, built from the single steps. Their length is the reload clip's
// 1.2 s or a little more.
// `seconds` is when the last part starts ringing out; each part keeps its whole length after
// it, so the mastering can end the sound where it has died away.
Sound Compose(float seconds, std::initializer_list<std::pair<Sound, float>> parts) {
    float end = seconds;
    for (const auto& [part, at] : parts)
        end = std::max(end, at + part.seconds());
    Sound s = Sound::Silence(end);
    for (const auto& [part, at] : parts)
        s.Mix(part, at, 1.0f);
    return s;
}

Sound SlideRelease(std::uint32_t seed) {
    Sound s = Sound::Silence(0.15f);
    s.Mix(Click(0.015f, 4200.0f, 6.0f, seed), 0.0f, 0.8f);
    Sound slam = NoiseBurst(0.1f, 0.0f, 0.015f, seed + 1);
    BandPass(slam, 1700.0f, 1.5f);
    s.Mix(slam, 0.03f, 1.6f);
    s.Mix(Ring(0.1f, 1900.0f, {1.0f, 2.4f, 4.3f}, 0.02f), 0.03f, 0.25f);
    return s;
}

Sound Ratchet(int clicks, float gap, float hz, std::uint32_t seed) {
    Sound s = Sound::Silence(static_cast<float>(clicks) * gap + 0.05f);
    for (int i = 0; i < clicks; ++i)
        s.Mix(Click(0.015f, hz - 60.0f * static_cast<float>(i % 4), 8.0f,
                    seed + static_cast<std::uint32_t>(i)),
              static_cast<float>(i) * gap, 0.9f);
    return s;
}

Sound Thunk(float hz, std::uint32_t seed) {
    Sound s = NoiseBurst(0.3f, 0.0f, 0.02f, seed);
    LowPass(s, hz, 2);
    Sound click = Click(0.02f, 2600.0f, 4.0f, seed + 1);
    s.Mix(click, 0.0f, 0.5f);
    return s;
}

Sound BeltRattle(std::uint32_t seed) {
    Sound s = Sound::Silence(0.45f);
    Noise n(seed);
    for (int i = 0; i < 16; ++i) {
        const float at = 0.4f * (0.5f + 0.5f * n.Next());
        s.Mix(Ring(0.05f, 2600.0f + 1200.0f * (0.5f + 0.5f * n.Next()), {1.0f, 2.76f, 5.4f}, 0.01f),
              at, 0.3f);
        s.Mix(Click(0.01f, 3500.0f, 3.0f, seed + 1 + static_cast<std::uint32_t>(i)), at, 0.3f);
    }
    return s;
}

Sound StringDraw(std::uint32_t seed) {
    // The string creaks as it is drawn: a narrow band rising with the tension.
    Sound s = NoiseBurst(0.6f, 0.15f, 10.0f, seed);
    Sound out = Sound::Silence(0.6f);
    const int pieces = 12;
    for (int i = 0; i < pieces; ++i) {
        Sound piece{std::vector<float>(
            s.samples.begin() + static_cast<std::ptrdiff_t>(i * s.samples.size() / pieces),
            s.samples.begin() + static_cast<std::ptrdiff_t>((i + 1) * s.samples.size() / pieces))};
        BandPass(piece, 500.0f + 90.0f * static_cast<float>(i), 8.0f);
        out.Mix(piece, static_cast<float>(i) * 0.6f / pieces, 1.0f);
    }
    FadeOut(out, 0.1f);
    return out;
}

} // namespace

namespace {

// Per gun, in rack order. Each gun's blast band and quality, body cut-off and thump set it
// apart from the others (the sound check holds every pair further apart than their takes).
//                 seconds crack  Hz  decay  blast  Hz  Q  decay   body  Hz  decay thumpHz thump
//                 mech at Hz   tail  Hz  decay  drive
// clang-format off
const ShotRecipe kShots[] = {
    {}, // Gun01: the launcher (GrenadeThump)
    {1.8f, 1.6f, 2500, 0.0035f, 1.0f, 1900, 0.8f, 0.03f,  1.2f, 2500, 0.05f,  95, 1.0f,
     0,    0,      0,    0.6f,  2200, 0.2f,  2.5f}, // Gun02 SRS A1
    {}, // Gun03: suppressed rifle
    {}, // Gun04: suppressed SMG
    {1.3f, 0.6f, 2000, 0.004f,  1.0f, 1500, 1.2f, 0.045f, 1.4f, 2400, 0.07f,  95, 1.3f,
     0.6f, 0.045f, 2800, 0.55f, 1800, 0.15f, 2.5f}, // Gun05 Jack Hammer
    {1.4f, 0.9f, 2000, 0.004f,  1.6f, 1100, 0.7f, 0.05f,  1.3f, 1800, 0.08f,  75, 1.2f,
     0,    0,      0,    0.6f,  1700, 0.16f, 2.5f}, // Gun06 Mossberg
    {1.8f, 1.2f, 2200, 0.004f,  1.8f, 1050, 0.9f, 0.055f, 1.0f, 1300, 0.085f, 60, 1.0f,
     0,    0,      0,    0.55f, 1500, 0.16f, 2.5f}, // Gun07 Striker
    {1.5f, 1.2f, 2500, 0.004f,  1.1f, 1500, 0.7f, 0.04f,  1.3f, 2600, 0.06f,  100, 1.1f,
     0,    0,      0,    0.6f,  2200, 0.17f, 3.0f}, // Gun08 500 Magnum
    {0.8f, 0.8f, 3500, 0.002f,  0.8f, 2800, 1.0f, 0.015f, 0.5f, 3500, 0.025f, 180, 0.3f,
     0.5f, 0.03f,  3800, 0.25f, 2800, 0.08f, 1.5f}, // Gun09 Walter P22
    {1.4f, 1.5f, 3000, 0.003f,  1.0f, 2200, 0.8f, 0.022f, 0.9f, 3500, 0.035f, 130, 0.6f,
     0.5f, 0.035f, 3200, 0.35f, 2500, 0.12f, 2.5f}, // Gun10 PDR
    {0.6f, 1.2f, 3000, 0.0025f, 1.0f, 3300, 1.8f, 0.014f, 0.8f, 5000, 0.022f, 200, 0.5f,
     0,    0,      0,    0.25f, 2500, 0.05f, 2.5f}, // Gun11 minigun
    {1.5f, 1.6f, 2800, 0.003f,  1.0f, 2000, 0.8f, 0.025f, 1.0f, 3200, 0.04f,  120, 0.7f,
     0.5f, 0.04f,  2900, 0.4f,  2300, 0.14f, 2.5f}, // Gun12 M64C
    {}, // Gun13: the crossbow
    {0.9f, 1.0f, 3200, 0.0025f, 1.0f, 3100, 1.3f, 0.018f, 0.7f, 3800, 0.03f,  185, 0.5f,
     0.6f, 0.03f,  3900, 0.35f, 2600, 0.1f,  2.2f}, // Gun14 Desert Eagle 9mm
    {1.3f, 1.8f, 3200, 0.003f,  1.0f, 2700, 1.4f, 0.022f, 1.1f, 4000, 0.032f, 150, 0.8f,
     0.4f, 0.025f, 2600, 0.3f,  2600, 0.1f,  2.8f}, // Gun15 MG 42
    {1.2f, 1.1f, 3000, 0.0025f, 1.0f, 1500, 1.5f, 0.022f, 1.0f, 2200, 0.035f, 105, 0.7f,
     0.8f, 0.022f, 2000, 0.3f,  2000, 0.1f,  2.4f}, // Gun16 SMG
    {2.5f, 2.0f, 2200, 0.004f,  1.1f, 2300, 0.6f, 0.04f,  1.5f, 2800, 0.07f,  50, 1.4f,
     0,    0,      0,    0.7f,  2000, 0.22f, 3.0f}, // Gun17 Wind Runner M96
};

//                                        puff Hz decay  hiss  Hz    thump Hz decay
//                                        action Hz at   tail
const SuppressedRecipe kSuppressedRifle = {1300,   0.04f,  1.9f, 2200, 130, 0.04f,
                                           1600,   0.035f, 0.07f};
const SuppressedRecipe kSuppressedSmg =   {1400,   0.025f, 1.4f, 1700, 210, 0.025f,
                                           1700,   0.025f, 0.05f};
// clang-format on

// The seed of gun `gun`'s character, and of its take `take`.
std::uint32_t GunSeed(int gun) {
    return static_cast<std::uint32_t>(gun) * 100u + 1u;
}

std::optional<Sound> GunShotSound(int gun, std::uint32_t take) {
    const std::uint32_t seed = GunSeed(gun) + take * 10u;
    switch (gun) {
    case 1:
        return GrenadeThump(seed);
    case 3:
        return Suppressed(kSuppressedRifle, GunSeed(gun), seed);
    case 4:
        return Suppressed(kSuppressedSmg, GunSeed(gun), seed);
    case 13:
        return Crossbow(GunSeed(gun), seed);
    default:
        if (gun < 1 || gun > static_cast<int>(std::size(kShots)))
            return std::nullopt;
        return GunShot(kShots[gun - 1], GunSeed(gun), seed);
    }
}

// The splash sting: the bolt worked, the sniper rifle's shot, and a bright metallic ring dying
// away over the logo (2.2 s; the logo freezes when it ends).
Sound SplashSting() {
    Sound s = Sound::Silence(2.6f);
    s.Mix(Bolt(), 0.0f, 0.8f);
    s.Mix(GunShot(kShots[1], GunSeed(2), 171), 0.55f, 1.0f);
    s.Mix(Ring(1.6f, 880.0f, {1.0f, 1.5f, 2.0f, 3.01f}, 0.3f), 0.6f, 0.25f);
    s.Mix(Ring(1.4f, 1320.0f, {1.0f, 2.0f, 2.76f}, 0.25f), 0.62f, 0.15f);
    return s;
}

} // namespace

std::optional<Sound> MakeSound(std::string_view path) {
    // "Sound/Shot_GunNN_T": gun NN's take T.
    if (path.size() == 18 && path.substr(0, 13) == "Sound/Shot_Gu" && path[13] == 'n' &&
        path[16] == '_') {
        const int gun = (path[14] - '0') * 10 + (path[15] - '0');
        const int take = path[17] - '0';
        if (take < 1 || take > 9)
            return std::nullopt;
        return GunShotSound(gun, static_cast<std::uint32_t>(take));
    }
    if (path == "Sound/Shell_Clink1")
        return Clink(3100.0f, 0.09f, 0.085f, 201);
    if (path == "Sound/Shell_Clink2")
        return Clink(3700.0f, 0.07f, 0.11f, 202);
    if (path == "Sound/Shell_Clink3")
        return Clink(4400.0f, 0.06f, 0.07f, 203);
    if (path == "Sound/Click")
        return UiClick();
    if (path == "Sound/Splash")
        return SplashSting();
    if (path == "Sound/Reload_Magazine")
        return Compose(1.25f, {{MagOut(), 0.0f}, {MagIn(), 0.5f}, {Bolt(), 0.75f}});
    if (path == "Sound/Reload_PistolMag")
        return Compose(1.1f, {{MagOut(), 0.0f}, {MagIn(), 0.5f}, {SlideRelease(401), 0.85f}});
    if (path == "Sound/Reload_Drum")
        return Compose(1.2f, {{Click(0.03f, 2500.0f, 4.0f, 411), 0.0f},
                              {Ratchet(10, 0.055f, 3600.0f, 412), 0.15f},
                              {Thunk(800.0f, 430), 0.85f}});
    if (path == "Sound/Reload_Belt")
        return Compose(1.3f, {{Click(0.03f, 2200.0f, 4.0f, 441), 0.0f},
                              {BeltRattle(442), 0.15f},
                              {Thunk(900.0f, 470), 0.7f},
                              {Bolt(), 0.8f}});
    if (path == "Sound/Reload_BreakOpen")
        return Compose(1.25f, {{Click(0.025f, 3000.0f, 6.0f, 481), 0.0f},
                               {Thunk(600.0f, 482), 0.06f},
                               {ShellInsert(), 0.3f},
                               {ShellInsert(), 0.6f},
                               {Thunk(1000.0f, 484), 0.95f},
                               {Click(0.03f, 3400.0f, 6.0f, 485), 0.955f}});
    if (path == "Sound/Reload_Crossbow")
        return Compose(1.0f, {{StringDraw(491), 0.05f},
                              {Click(0.03f, 3300.0f, 6.0f, 492), 0.72f},
                              {Thunk(700.0f, 493), 0.74f}});
    if (path == "Sound/Reload_ShellInsert")
        return ShellInsert();
    if (path == "Sound/Reload_Cylinder")
        return Cylinder();
    if (path == "Sound/Reload_Pump")
        return Pump();
    if (path == "Sound/ScreenCrack")
        return GlassCrack();
    if (path == "Sound/Explosion")
        return Explosion();
    if (path == "Sound/Minigun_SpinUp")
        return MinigunSpinUp();
    if (path == "Sound/Minigun_SpinLoop")
        return MinigunSpinLoop();
    if (path == "Sound/Minigun_SpinDown")
        return MinigunSpinDown();
    return std::nullopt;
}

} // namespace tools
