/*
 * Checks how the sun's shadow map is fitted round a focus point, and how floating markers scale
 * with their distance from the camera. The shadow tests push world points through textureMatrix,
 * whose 0 to 1 output times the map size gives texels, and judge snapping, coverage and texel
 * rectangles from that. They read the result without dividing by w, so they need a matrix that
 * leaves w at 1. The marker tests try the scale formula alone, then a marker in an engine stepped
 * by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/gl/ShadowFit.h"
#include "engine/view/Camera.h"
#include "engine/view/FloatingMarker.h"

using namespace bw;

TEST(ShadowFitTest, ShadowsStayPutWhileTheViewMoves) {
    // A world point keeps the same place inside its shadow-map texel however the focus slides:
    // the map moves in whole texels only, so edges do not crawl.
    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
    const int size = 1024;
    const float half = 20.0f;
    const glm::vec3 point(3.2f, 0.7f, -5.1f);
    auto texel = [&](glm::vec3 focus) {
        glm::vec4 p = ShadowFit::Fit(sun, focus, half, size).textureMatrix * glm::vec4(point, 1);
        return glm::vec2(p) * static_cast<float>(size);
    };
    glm::vec2 first = texel({0, 0, 0});
    // A texel is 40 m / 1024 = 0.039 m, so 0.217 m is about 5.6 texels: the focus keeps landing
    // between texels, where an unsnapped map would show.
    for (float s = 0.013f; s < 3.0f; s += 0.217f) {
        glm::vec2 t = texel({s, 0.0f, s * 0.7f});
        glm::vec2 frac = glm::fract(t) - glm::fract(first);
        // Fractions wrap: 0.995 against 0.005 differs by 0.99 but is only 0.01 of a texel away.
        EXPECT_NEAR(std::abs(frac.x) < 0.5f ? frac.x : 1.0f - std::abs(frac.x), 0.0f, 2e-2f) << s;
        EXPECT_NEAR(std::abs(frac.y) < 0.5f ? frac.y : 1.0f - std::abs(frac.y), 0.0f, 2e-2f) << s;
    }
}

TEST(ShadowFitTest, TheMapCoversTheGroundRoundTheFocusAndNotFarBeyond) {
    const glm::vec3 sun = glm::normalize(glm::vec3(0.2f, -1.0f, 0.3f));
    ShadowFit f = ShadowFit::Fit(sun, {10, 0, 10}, 20.0f, 1024);
    glm::vec4 centre = f.textureMatrix * glm::vec4(10, 0, 10, 1);
    EXPECT_NEAR(centre.x, 0.5f, 0.01f);
    EXPECT_NEAR(centre.y, 0.5f, 0.01f);
    EXPECT_GT(centre.z, 0.0f);
    EXPECT_LT(centre.z, 1.0f);
    EXPECT_TRUE(f.Covers({25, 0, 10}, 0.5f));
    EXPECT_TRUE(f.Covers({10, 2, 10}, 0.1f));
    // About 49 m off across the map, which reaches 20 m from its centre; a radius of 1 falls
    // short, one of 40 does not.
    EXPECT_FALSE(f.Covers({60, 0, 10}, 1.0f));
    EXPECT_TRUE(f.Covers({60, 0, 10}, 40.0f));  // a big solid reaching in
}

TEST(ShadowFitTest, InStepsTheMapStaysTheSameWithinAStepAndKeepsTheFocusNearItsCentre) {
    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
    const float half = 20.0f, step = 2.0f * half / 1024.0f * 128.0f;  // 5 m
    const glm::vec3 point(3.2f, 0.7f, -5.1f);
    int changes = 0;
    ShadowFit last = ShadowFit::Fit(sun, {0, 0, 0}, half, 1024, 120.0f, 128);
    glm::vec2 firstTexel = glm::vec2(last.textureMatrix * glm::vec4(point, 1)) * 1024.0f;
    for (float s = 0.0f; s < 30.0f; s += 0.05f) {
        glm::vec3 focus(s, 0.0f, s * 0.4f);
        ShadowFit f = ShadowFit::Fit(sun, focus, half, 1024, 120.0f, 128);
        // An exact comparison, so the matrix must come out bit for bit the same within a step;
        // rounding drift would count as a change.
        if (f.viewProj != last.viewProj) ++changes;
        last = f;
        // Never more than half a step (each way across the map) off the centre.
        glm::vec4 c = f.textureMatrix * glm::vec4(focus, 1.0f);
        // The map's 0 to 1 spans 2 * half = 40 m, so this is metres, with 2.5 m allowed.
        EXPECT_LE(std::abs(c.x - 0.5f) * 2.0f * half, step * 0.5f + 1e-3f) << s;
        EXPECT_LE(std::abs(c.y - 0.5f) * 2.0f * half, step * 0.5f + 1e-3f) << s;
        // Still whole texels: shadow edges do not crawl between steps either.
        glm::vec2 t = glm::vec2(f.textureMatrix * glm::vec4(point, 1)) * 1024.0f;
        // Distance to the nearest whole texel, either side: a shift of 127.99 gives 0.49 - 0.5, so
        // 0.01.
        glm::vec2 frac = glm::abs(glm::fract(t - firstTexel + 0.5f) - 0.5f);
        EXPECT_LT(frac.x, 2e-2f) << s;
        EXPECT_LT(frac.y, 2e-2f) << s;
    }
    // About 32 m walked: a handful of steps, not one per frame.
    EXPECT_GT(changes, 2);
    // Two axes in 5 m steps give about 13 changes at most; refitting on each of the 600 frames
    // would far exceed this.
    EXPECT_LT(changes, 25);
}

TEST(ShadowFitTest, ASpheresTexelRectHoldsEveryPointOfItAndIsEmptyOffTheMap) {
    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
    ShadowFit f = ShadowFit::Fit(sun, {2, 0, 3}, 20.0f, 1024, 120.0f, 128);
    const glm::vec3 c(4.0f, 1.0f, 1.0f);
    const float r = 0.9f;
    glm::ivec4 rect = f.TexelRect(c, r, 1024);
    ASSERT_LT(rect.x, rect.z);
    ASSERT_LT(rect.y, rect.w);
    // No wider than the sphere plus a texel or two each way (0.04 m a texel).
    EXPECT_LE(rect.z - rect.x, static_cast<int>(2.0f * r / 0.039f) + 6);
    // Surface points suffice: the mapping is linear, so the inside of the sphere lands between
    // them.
    for (float a = 0.0f; a < 6.3f; a += 0.3f)
        for (float b = -1.5f; b <= 1.5f; b += 0.3f) {
            glm::vec3 p = c + r * glm::vec3(std::cos(a) * std::cos(b), std::sin(b),
                                            std::sin(a) * std::cos(b));
            glm::vec4 t = f.textureMatrix * glm::vec4(p, 1.0f);
            EXPECT_GE(t.x * 1024.0f, static_cast<float>(rect.x));
            EXPECT_LE(t.x * 1024.0f, static_cast<float>(rect.z));
            EXPECT_GE(t.y * 1024.0f, static_cast<float>(rect.y));
            EXPECT_LE(t.y * 1024.0f, static_cast<float>(rect.w));
        }
    EXPECT_EQ(f.TexelRect({300, 0, 300}, 1.0f, 1024), glm::ivec4(0));
    // Reaching over the edge: clamped to the map.
    glm::ivec4 big = f.TexelRect({2, 0, 3}, 60.0f, 1024);
    EXPECT_EQ(big, glm::ivec4(0, 0, 1024, 1024));
}

TEST(FloatingMarkerTest, AMarkerNeverFillsMoreThanItsShareOfTheScreen) {
    const float fov = 60.0f, aspect = 16.0f / 9.0f, share = 0.05f, r = 0.45f;
    const float t = std::tan(glm::radians(fov) * 0.5f);
    for (float d : {0.2f, 1.0f, 2.5f, 6.0f, 40.0f}) {
        float s = FloatingMarker::ScaleFor(r, d, fov, aspect, share);
        EXPECT_GT(s, 0.0f);
        EXPECT_LE(s, 1.0f);
        // The disc's area in units of view height squared, over the screen's area, which is aspect
        // in those units. At 1 m and full size it would be about 0.27, so s must drop to about
        // 0.43.
        float covered = 3.14159265f * std::pow(s * r / (2.0f * d * t), 2.0f) / aspect;
        EXPECT_LE(covered, share * 1.001f) << d;
        // Far away it keeps its full size.
        if (d >= 6.0f) {
            EXPECT_FLOAT_EQ(s, 1.0f);
        }
    }
    // A zero radius covers nothing and must not end in a division by zero.
    EXPECT_FLOAT_EQ(FloatingMarker::ScaleFor(0.0f, 1.0f, fov, aspect, share), 1.0f);
}

TEST(FloatingMarkerTest, ShrinksNearTheCameraAndBobsAndTurnsFromWhereItWasPut) {
    bw::Engine engine;
    bw::SceneObject* cam = engine.CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<bw::Camera>();
    bw::SceneObject* arrow = engine.CreateObject("Arrow");
    arrow->transform().setLocalPosition({0, 0.0f, 1.0f});
    auto* m = arrow->AddComponent<FloatingMarker>();
    engine.Frame(1.0 / 60.0);
    EXPECT_LT(arrow->transform().localScale().x, 0.5f);  // a metre from the lens
    EXPECT_NEAR(arrow->transform().localPosition().y, 0.0f, m->bob + 1e-4f);
    glm::quat turned = arrow->transform().localRotation();
    cam->transform().setLocalPosition({0, 0.0f, -30.0f});
    for (int i = 0; i < 20; ++i)
        engine.Frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(arrow->transform().localScale().x, 1.0f);
    // q and -q are the same turn, hence abs. The dot is the cosine of half the angle, so 0.9999
    // asks for over 1.6 degrees in 20 frames.
    EXPECT_LT(std::abs(glm::dot(arrow->transform().localRotation(), turned)), 0.9999f);
}
