// Sound recipes. A shot is a bright crack (high-passed noise, a few milliseconds), a body of
// low-passed noise, a pitched thump gliding down, and a longer dark tail standing in for the
// room; the gun classes differ in those four. Mechanics are short filtered noise clicks with a
// pitched resonance; casings ring with inharmonic partials.
#include "tools/assets/sound_recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace tools {

namespace {

struct ShotParams {
    float seconds;
    float crack;      // gain of the supersonic crack
    float bodyCutoff; // Hz
    float bodyDecay;  // s
    float thumpFreq;  // Hz at the start
    float thump;      // gain
    float tailDecay;  // s
    float tail;       // gain
    std::uint32_t seed;
};

Sound Shot(const ShotParams& p) {
    Sound s = Sound::Silence(p.seconds);
    if (p.crack > 0.0f) {
        Sound crack = NoiseBurst(0.012f, 0.0f, 0.003f, p.seed);
        HighPass(crack, 2500.0f);
        s.Mix(crack, 0.0f, p.crack);
    }
    Sound body = NoiseBurst(p.seconds, 0.0008f, p.bodyDecay, p.seed + 1);
    LowPass(body, p.bodyCutoff, 2);
    s.Mix(body, 0.0f, 2.2f);
    s.Mix(Tone(p.seconds, p.thumpFreq, p.thumpFreq * 0.4f, p.bodyDecay * 1.6f), 0.0f, p.thump);
    Sound tail = NoiseBurst(p.seconds, 0.01f, p.tailDecay, p.seed + 2);
    LowPass(tail, 700.0f, 2);
    s.Mix(tail, 0.004f, p.tail * 2.5f);
    FadeOut(s, 0.05f);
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
    Sound s = Sound::Silence(0.45f);
    Sound hit = Ring(0.3f, freq, ratios, decay);
    Sound tick = Click(0.004f, 6000.0f, 1.0f, seed);
    s.Mix(tick, 0.0f, 1.5f);
    s.Mix(hit, 0.0f, 1.0f);
    // The casing bounces once, softer and a little higher as it settles.
    s.Mix(tick, bounceGap, 0.6f);
    s.Mix(Ring(0.2f, freq * 1.04f, ratios, decay * 0.6f), bounceGap, 0.45f);
    FadeOut(s, 0.04f);
    return s;
}

Sound Crossbow() {
    Sound s = Sound::Silence(0.7f);
    // Karplus–Strong: a noise-filled delay line averaged as it loops makes a plucked string.
    const int period = kSampleRate / 98;
    std::vector<float> line(static_cast<std::size_t>(period));
    Noise n(41);
    for (float& v : line)
        v = n.Next();
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        const std::size_t k = i % line.size();
        const float next = line[(k + 1) % line.size()];
        const float out = line[k];
        line[k] = 0.4985f * (out + next);
        s.samples[i] = out;
    }
    Sound thwack = NoiseBurst(0.08f, 0.0f, 0.015f, 42);
    LowPass(thwack, 1800.0f, 2);
    s.Mix(thwack, 0.0f, 2.0f);
    FadeOut(s, 0.1f);
    return s;
}

Sound GrenadeThump() {
    Sound s = Sound::Silence(0.6f);
    s.Mix(Tone(0.6f, 95.0f, 45.0f, 0.09f), 0.0f, 1.0f);
    Sound pop = NoiseBurst(0.6f, 0.001f, 0.05f, 51);
    LowPass(pop, 450.0f, 2);
    s.Mix(pop, 0.0f, 3.0f);
    Sound hiss = NoiseBurst(0.6f, 0.02f, 0.12f, 52);
    BandPass(hiss, 2500.0f, 0.8f);
    s.Mix(hiss, 0.02f, 0.15f);
    FadeOut(s, 0.05f);
    return s;
}

Sound Suppressed() {
    Sound s = Sound::Silence(0.3f);
    Sound puff = NoiseBurst(0.3f, 0.001f, 0.035f, 61);
    LowPass(puff, 1400.0f, 2);
    s.Mix(puff, 0.0f, 2.0f);
    s.Mix(Tone(0.3f, 160.0f, 80.0f, 0.04f), 0.0f, 0.5f);
    // The action cycling is as loud as the shot itself.
    s.Mix(Click(0.03f, 3200.0f, 4.0f, 62), 0.035f, 0.5f);
    s.Mix(Click(0.03f, 2600.0f, 4.0f, 63), 0.07f, 0.35f);
    FadeOut(s, 0.04f);
    return s;
}

Sound MagOut() {
    Sound s = Sound::Silence(0.35f);
    s.Mix(Click(0.03f, 2800.0f, 5.0f, 71), 0.0f, 1.0f);
    Sound slide = NoiseBurst(0.18f, 0.04f, 0.06f, 72);
    BandPass(slide, 1800.0f, 2.0f);
    s.Mix(slide, 0.03f, 0.6f);
    s.Mix(Ring(0.15f, 900.0f, {1.0f, 2.3f, 4.1f}, 0.04f), 0.05f, 0.15f);
    FadeOut(s, 0.03f);
    return s;
}

Sound MagIn() {
    Sound s = Sound::Silence(0.3f);
    Sound thunk = NoiseBurst(0.12f, 0.0f, 0.02f, 81);
    LowPass(thunk, 900.0f, 2);
    s.Mix(thunk, 0.0f, 2.0f);
    s.Mix(Tone(0.12f, 320.0f, 240.0f, 0.025f), 0.0f, 0.5f);
    s.Mix(Click(0.025f, 3800.0f, 6.0f, 82), 0.012f, 1.2f);
    FadeOut(s, 0.03f);
    return s;
}

Sound Bolt() {
    Sound s = Sound::Silence(0.5f);
    s.Mix(Click(0.03f, 2400.0f, 5.0f, 91), 0.0f, 1.0f);
    Sound scrape = NoiseBurst(0.12f, 0.03f, 0.05f, 92);
    BandPass(scrape, 3000.0f, 3.0f);
    s.Mix(scrape, 0.02f, 0.4f);
    s.Mix(Click(0.035f, 3400.0f, 6.0f, 93), 0.14f, 1.0f);
    s.Mix(scrape, 0.24f, 0.35f);
    s.Mix(Click(0.04f, 2000.0f, 5.0f, 94), 0.36f, 1.3f);
    s.Mix(Ring(0.12f, 1300.0f, {1.0f, 2.6f, 4.9f}, 0.03f), 0.36f, 0.2f);
    FadeOut(s, 0.03f);
    return s;
}

Sound ShellInsert() {
    Sound s = Sound::Silence(0.25f);
    Sound push = NoiseBurst(0.06f, 0.01f, 0.02f, 101);
    BandPass(push, 1500.0f, 2.0f);
    s.Mix(push, 0.0f, 0.5f);
    Sound thunk = NoiseBurst(0.1f, 0.0f, 0.02f, 102);
    LowPass(thunk, 700.0f, 2);
    s.Mix(thunk, 0.05f, 2.0f);
    s.Mix(Click(0.02f, 3000.0f, 5.0f, 103), 0.055f, 0.7f);
    FadeOut(s, 0.03f);
    return s;
}

Sound Cylinder() {
    Sound s = Sound::Silence(0.55f);
    // A ratchet: the pawl clicking past each chamber while the cylinder turns.
    for (int i = 0; i < 6; ++i) {
        const float at = 0.02f + static_cast<float>(i) * 0.07f;
        s.Mix(Click(0.02f, 4200.0f - 150.0f * static_cast<float>(i), 8.0f,
                    111u + static_cast<std::uint32_t>(i)),
              at, 1.0f - 0.08f * static_cast<float>(i));
    }
    s.Mix(Click(0.04f, 2200.0f, 4.0f, 120), 0.46f, 1.4f);
    FadeOut(s, 0.03f);
    return s;
}

Sound Pump() {
    Sound s = Sound::Silence(0.5f);
    for (float at : {0.0f, 0.22f}) {
        Sound chk = NoiseBurst(0.12f, 0.004f, 0.03f, at > 0.0f ? 131u : 132u);
        BandPass(chk, at > 0.0f ? 1900.0f : 1500.0f, 1.5f);
        s.Mix(chk, at, 1.0f);
        Sound body = NoiseBurst(0.08f, 0.0f, 0.02f, at > 0.0f ? 133u : 134u);
        LowPass(body, 600.0f, 2);
        s.Mix(body, at + 0.06f, 1.5f);
        s.Mix(Click(0.03f, 3000.0f, 5.0f, 135), at + 0.07f, 0.7f);
    }
    FadeOut(s, 0.03f);
    return s;
}

Sound UiClick() {
    Sound s = Sound::Silence(0.06f);
    s.Mix(Tone(0.06f, 1900.0f, 1500.0f, 0.012f), 0.0f, 1.0f);
    s.Mix(Click(0.01f, 5000.0f, 2.0f, 141), 0.0f, 0.6f);
    FadeOut(s, 0.01f);
    return s;
}

Sound GlassCrack() {
    Sound s = Sound::Silence(0.8f);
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
    FadeOut(s, 0.08f);
    return s;
}

Sound MinigunSpin() {
    Sound s = Sound::Silence(1.2f);
    double phase = 0.0;
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float f = 70.0f + 130.0f * std::min(1.0f, t / 0.6f);
        phase += static_cast<double>(6.28318530718f * f / kSampleRate);
        // Motor whine: a few harmonics of the rotor rate; the barrels' whoosh comes from the
        // noise below, pulsing at six times the rotor rate.
        float v = 0.0f;
        for (int h = 1; h <= 5; ++h)
            v +=
                std::sin(static_cast<float>(phase) * static_cast<float>(h)) / static_cast<float>(h);
        s.samples[i] = 0.35f * v * std::min(1.0f, t / 0.05f);
    }
    Sound whoosh = NoiseBurst(1.2f, 0.1f, 100.0f, 161);
    BandPass(whoosh, 1200.0f, 0.7f);
    double rotor = 0.0;
    for (std::size_t i = 0; i < whoosh.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float f = 6.0f * (70.0f + 130.0f * std::min(1.0f, t / 0.6f)) / 8.0f;
        rotor += static_cast<double>(6.28318530718f * f / kSampleRate);
        whoosh.samples[i] *= 0.6f + 0.4f * std::sin(static_cast<float>(rotor));
    }
    s.Mix(whoosh, 0.0f, 0.8f);
    FadeOut(s, 0.1f);
    return s;
}

} // namespace

std::optional<Sound> MakeSound(std::string_view path) {
    //                          seconds crack cutoff decay thumpHz thump tailDecay tail seed
    if (path == "Sound/Shot_Pistol")
        return Shot({0.45f, 1.0f, 3500.0f, 0.035f, 140.0f, 0.6f, 0.12f, 0.25f, 1});
    if (path == "Sound/Shot_Revolver")
        return Shot({0.8f, 1.2f, 3000.0f, 0.05f, 110.0f, 1.0f, 0.22f, 0.35f, 5});
    if (path == "Sound/Shot_Rifle")
        return Shot({0.7f, 1.6f, 5000.0f, 0.03f, 130.0f, 0.7f, 0.2f, 0.3f, 9});
    if (path == "Sound/Shot_Suppressed")
        return Suppressed();
    if (path == "Sound/Shot_Shotgun")
        return Shot({0.9f, 1.0f, 2400.0f, 0.07f, 85.0f, 1.2f, 0.28f, 0.45f, 13});
    if (path == "Sound/Shot_Sniper")
        return Shot({1.4f, 2.0f, 4500.0f, 0.05f, 100.0f, 1.0f, 0.45f, 0.5f, 17});
    if (path == "Sound/Shot_MachineGun")
        return Shot({0.35f, 1.3f, 4200.0f, 0.028f, 125.0f, 0.7f, 0.09f, 0.2f, 21});
    if (path == "Sound/Shot_Minigun")
        return Shot({0.15f, 0.9f, 4000.0f, 0.018f, 150.0f, 0.5f, 0.04f, 0.12f, 25});
    if (path == "Sound/Shot_GrenadeLauncher")
        return GrenadeThump();
    if (path == "Sound/Shot_Crossbow")
        return Crossbow();
    if (path == "Sound/Shell_Clink1")
        return Clink(3100.0f, 0.09f, 0.085f, 201);
    if (path == "Sound/Shell_Clink2")
        return Clink(3700.0f, 0.07f, 0.11f, 202);
    if (path == "Sound/Shell_Clink3")
        return Clink(4400.0f, 0.06f, 0.07f, 203);
    if (path == "Sound/Click")
        return UiClick();
    if (path == "Sound/Reload_MagOut")
        return MagOut();
    if (path == "Sound/Reload_MagIn")
        return MagIn();
    if (path == "Sound/Reload_Bolt")
        return Bolt();
    if (path == "Sound/Reload_ShellInsert")
        return ShellInsert();
    if (path == "Sound/Reload_Cylinder")
        return Cylinder();
    if (path == "Sound/Reload_Pump")
        return Pump();
    if (path == "Sound/ScreenCrack")
        return GlassCrack();
    if (path == "Sound/Minigun_Spin")
        return MinigunSpin();
    return std::nullopt;
}

} // namespace tools
