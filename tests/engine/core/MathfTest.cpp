#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"

using bw::Mathf;

TEST(MathfTest, DeltaAngleIsTheShorterSignedTurn) {
    struct Case {
        float from, to, want;
    } cases[] = {
        {350, 10, 20},  {10, 350, -20}, {0, 180, 180}, {0, 190, -170},
        {-90, 90, 180}, {720, 45, 45},  {30, -330, 0}, {0, 540.5f, -179.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.want, 1e-3f) << c.from << " -> " << c.to;
}

TEST(MathfTest, ClampAndRepeat) {
    EXPECT_EQ(Mathf::Clamp(-25.0f, -20.0f, 10.0f), -20.0f);
    EXPECT_EQ(Mathf::Clamp(12.0f, -20.0f, 10.0f), 10.0f);
    EXPECT_EQ(Mathf::Clamp(3.0f, -20.0f, 10.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_EQ(Mathf::Clamp01(1.7f), 1.0f);
    EXPECT_NEAR(Mathf::Repeat(-30.0f, 360.0f), 330.0f, 1e-4f);
    EXPECT_NEAR(Mathf::Repeat(725.0f, 360.0f), 5.0f, 1e-4f);
}

// The smoothing is a critically damped spring: the gap after time t is (1 + wt) e^(-wt) of the
// start gap, with w = 2 / smoothTime.
TEST(MathfTest, SmoothDampAngleFollowsACriticallyDampedSpringTheShortWay) {
    const float dt = 1.0f / 60.0f, smooth = 0.1f, w = 2.0f / smooth;
    float angle = 350.0f, velocity = 0.0f;
    float last = angle;
    for (int frame = 1; frame <= 30; ++frame) {
        angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, smooth, Mathf::kInfinity, dt);
        float t = frame * dt;
        float gap = 20.0f * (1.0f + w * t) * std::exp(-w * t);
        EXPECT_NEAR(angle, 370.0f - gap, 0.05f + 0.02f * gap) << "frame " << frame;
        EXPECT_GE(angle, last);  // always forward, through 360, never back through 180
        EXPECT_LE(angle, 370.0f);
        last = angle;
    }
    EXPECT_NEAR(angle, 370.0f, 0.05f);
}

TEST(MathfTest, SmoothDampNeverOvershootsAndIgnoresEmptySteps) {
    // A long step from rest gets close without passing the target.
    float v = 0.0f;
    float out = Mathf::SmoothDamp(0.0f, 90.0f, v, 0.1f, Mathf::kInfinity, 10.0f);
    EXPECT_GT(out, 89.9f);
    EXPECT_LE(out, 90.0f);
    // Coming in fast, a step that would carry past the target stops on it, velocity spent.
    v = 5000.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, 90.0f, v, 0.1f, Mathf::kInfinity, 0.1f), 90.0f);
    EXPECT_EQ(v, 0.0f);
    v = -5000.0f;
    EXPECT_EQ(Mathf::SmoothDamp(0.0f, -90.0f, v, 0.1f, Mathf::kInfinity, 0.1f), -90.0f);
    // No time, no change.
    v = 5.0f;
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 90.0f, v, 0.1f, Mathf::kInfinity, 0.0f), 1.0f);
    EXPECT_EQ(v, 5.0f);
    // A speed limit caps the move per step.
    v = 0.0f;
    out = Mathf::SmoothDamp(0.0f, 1000.0f, v, 1.0f, 10.0f, 0.1f);
    EXPECT_GT(out, 0.0f);
    EXPECT_LE(out, 1.0f + 1e-4f);
}

TEST(MathfTest, MoveTowardsStopsOnTheTarget) {
    glm::vec3 a(0, 0, 0), b(3, 4, 0);
    glm::vec3 p = Mathf::MoveTowards(a, b, 2.5f);
    EXPECT_NEAR(p.x, 1.5f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_EQ(Mathf::MoveTowards(a, b, 5.0f), b);
    EXPECT_EQ(Mathf::MoveTowards(a, b, 50.0f), b);
    EXPECT_EQ(Mathf::MoveTowards(b, b, 0.0f), b);
}
