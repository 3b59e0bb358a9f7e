// TargetRings: the geometry of the range's scoring paper, in the paper texture's pixels. The
// build's sprite generator draws the rings from these numbers and the range scores holes by
// them, so what the player sees and what the card counts cannot drift apart.
//
// Sections: the geometry; a radius's score.
#pragma once

namespace game {

/// A score as the paper gives it: the ring's value (0 off the rings), and the inner X.
struct RingScore {
    int value = 0;
    bool x = false;

    friend bool operator==(const RingScore&, const RingScore&) = default;
};

/// The paper's rings: ring k (1..10) has the outer radius kRingStep × (11 − k) pixels, the X
/// ring half a step; the black disc holds the 7 and inward.
struct TargetRings {
    // --- the geometry ---
    /// The paper texture's side (pixels); the paper quad spans it edge to edge.
    static constexpr int kPaperPixels = 512;
    /// Width of one ring (pixels).
    static constexpr float kRingStep = 23.0f;
    /// Rings on the paper, 1 at the outside to 10 at the centre.
    static constexpr int kRings = 10;
    /// Radius of the inner X inside the ten (pixels).
    static constexpr float kXRadius = kRingStep * 0.5f;
    /// Radius of the black aiming disc (pixels): rings 7 to 10 lie on it.
    static constexpr float kBlackRadius = kRingStep * 4.0f;

    /// Outer radius of ring `k` (1..10), pixels.
    static constexpr float OuterRadius(int k) { return kRingStep * static_cast<float>(11 - k); }

    // --- a radius's score ---
    /// The score of a hole centred `radius` pixels from the paper's centre. A hole on a ring's
    /// line counts the higher ring, as a judge scores a hole that touches it.
    static constexpr RingScore ScoreAt(float radius) {
        if (!(radius >= 0.0f) || radius > OuterRadius(1))
            return {};
        if (radius <= kXRadius)
            return {10, true};
        for (int k = kRings; k >= 1; --k)
            if (radius <= OuterRadius(k))
                return {k, false};
        return {};
    }
};

} // namespace game
