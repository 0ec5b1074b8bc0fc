#pragma once

// Timings shared by the items that go into the teacher's hand.
struct PickUp {
    // The carried object's travel into the hand.
    static constexpr float kTravelSeconds = 0.5f;
    // When it is snapped to the hand's origin.
    static constexpr double kSettleSeconds = 0.6;
};
