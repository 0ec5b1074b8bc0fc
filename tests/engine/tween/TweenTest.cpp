/*
 * Runs tweens by stepping an engine through frames of chosen length and checks where values stand
 * after each step. Time passes only through those Frame calls, so results don't depend on the
 * speed of the machine. A test starts a tween on a scene object or component, advances the engine,
 * then looks at the target, the returned handle and the callback counts. Steps such as 0.25 and
 * 0.5 are exact in binary, which lets a tween end precisely on a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"

using namespace bw;

namespace {

// A component with a plain number, so that a getter and setter tween has a target that is
// destroyed along with its object.
struct Counter : Component {
    int value = 0;
};

// Gives each test a fresh engine with one object. Log and Trace are global, so the log is cleared
// before a test and capture is switched off after it.
struct TweenTest : ::testing::Test {
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearRecent();
    }
    void TearDown() override {
        Trace::SetCapture(false);
        Trace::ClearCaptured();
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            engine.Frame(dt);
    }
    Engine engine;
    // Must stay below the engine, since members are initialized in order and this one uses it.
    SceneObject* obj = engine.CreateObject("Mover");
};

// Yaw in (-180, 180], for comparing headings.
float Yaw(const SceneObject* o) {
    // For example, 270 becomes -90 while 180 stays 180. A single subtraction is enough for angles
    // from 0 up to 360.
    float y = o->transform().eulerAngles().y;
    return y > 180.0f ? y - 360.0f : y;
}

}  // namespace

TEST_F(TweenTest, EaseCurvesAtHalfTimeAndExactEnd) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    // The fractions follow from t = 0.5: OutQuad is 1 - 0.5 * 0.5 = 0.75, and OutCubic is 1 - 0.5
    // * 0.5 * 0.5 = 0.875.
    const Case cases[] = {{Ease::OutQuad, 0.75f},
                          {Ease::Linear, 0.5f},
                          {Ease::InQuad, 0.25f},
                          {Ease::InOutQuad, 0.5f},
                          {Ease::OutCubic, 0.875f}};
    for (const Case& c : cases) {
        // The previous case ended at x = 10, which would leave the next tween nothing to move.
        obj->transform().setPosition({0, 0, 0});
        int completions = 0;
        Tween t = Tween::Move(obj, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
        // OutQuad is not set explicitly, so the first case also proves that it is the default
        // ease.
        if (c.ease != Ease::OutQuad) t.SetEase(c.ease);
        engine.Frame(0.5);
        EXPECT_NEAR(obj->transform().position().x, 10 * c.atHalf, 1e-3)
            << "ease " << static_cast<int>(c.ease);
        EXPECT_TRUE(t.IsActive());
        engine.Frame(0.5);
        EXPECT_EQ(obj->transform().position().x, 10.0f) << "the end value is exact";
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, IntTweenCountsDownEveryFrameAndEndsOnTheTotal) {
    auto* holder = obj->AddComponent<Counter>();
    holder->value = 500;
    std::vector<int> shown;
    engine.Frame(1.0 / 60.0);  // made mid-game, not at frame 0
    Tween::To(
        holder, [holder] { return holder->value; }, [holder](int v) { holder->value = v; }, 200,
        3.0f)
        .OnUpdate([&] { shown.push_back(holder->value); });
    engine.Frame(1.0 / 60.0);
    ASSERT_EQ(shown.size(), 1u) << "one callback per advance";
    Frames(89);
    // Half time: 500 - 300 * 0.75.
    EXPECT_EQ(shown.back(), 275);
    // 1/60 has no exact binary form, so 180 steps may not add up to precisely 3. The tween must
    // still end on advance 180, neither a frame early nor late.
    Frames(90);
    ASSERT_EQ(shown.size(), 180u) << "3 s at 60 frames a second, ended at exactly 3 s";
    EXPECT_EQ(shown.back(), 200);
    for (size_t i = 1; i < shown.size(); ++i)
        ASSERT_LE(shown[i], shown[i - 1]);
    // Further frames after the end must not call OnUpdate again.
    Frames(5);
    EXPECT_EQ(shown.size(), 180u);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, IntTweenRoundsToNearestHalvesAwayFromZero) {
    auto* holder = obj->AddComponent<Counter>();
    struct Case {
        int end;
        int atQuarter;
    };
    // A quarter of the way gives 2.5, -2.5 and 0.75. Truncation would yield 2, -2 and 0 instead of
    // the expected 3, -3 and 1.
    for (Case c : {Case{10, 3}, Case{-10, -3}, Case{3, 1}}) {
        holder->value = 0;
        Tween::To(
            holder, [holder] { return holder->value; }, [holder](int v) { holder->value = v; },
            c.end, 1.0f)
            .SetEase(Ease::Linear);
        engine.Frame(0.25);
        EXPECT_EQ(holder->value, c.atQuarter) << "0 -> " << c.end;
        // This frame overshoots the end by 0.25 s, and the value must stop at the end all the
        // same.
        engine.Frame(1.0);
        EXPECT_EQ(holder->value, c.end);
    }
}

TEST_F(TweenTest, RotationTakesTheShorterWayPerAxis) {
    struct Case {
        float from, to, atQuarter, atHalf;
    };
    // Linear, so a quarter of the time is a quarter of the turn.
    const Case cases[] = {{350, 10, 355, 0},
                          {10, 350, 5, 0},
                          {0, -90, -22.5f, -45},
                          {270, -180, 247.5f, 225},
                          {90, 0, 67.5f, 45}};
    // Compares headings modulo 360, so that -5 equals 355 and 359.999 is close to 0.
    auto near = [](float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)) < 1e-2f; };
    for (const Case& c : cases) {
        obj->transform().setEulerAngles({0, c.from, 0});
        Tween::Rotate(obj, {0, c.to, 0}, 1.0f).SetEase(Ease::Linear);
        engine.Frame(0.25);
        EXPECT_PRED2(near, Yaw(obj), c.atQuarter) << c.from << " -> " << c.to;
        engine.Frame(0.25);
        EXPECT_PRED2(near, Yaw(obj), c.atHalf) << c.from << " -> " << c.to;
        engine.Frame(0.5);
        EXPECT_PRED2(near, Yaw(obj), c.to);
        EXPECT_NEAR(obj->transform().eulerAngles().x, 0.0f, 1e-3);
    }
}

TEST_F(TweenTest, OneAxisMoveIsInWorldSpaceAndLeavesTheOtherAxes) {
    SceneObject* parent = engine.CreateObject("Parent");
    parent->transform().setPosition({10, 0, 0});
    obj->SetParent(parent);
    // A world position: with the parent at x = 10, the local x is 1. A tween that mixed up the two
    // spaces would shift the object.
    obj->transform().setPosition({11, 2, 3});
    Tween::MoveZ(obj, 0.0f, 1.0f).SetEase(Ease::Linear);
    engine.Frame(0.5);
    glm::vec3 p = obj->transform().position();
    EXPECT_NEAR(p.z, 1.5f, 1e-4);
    EXPECT_NEAR(p.x, 11.0f, 1e-4);
    // Something else moves the other axes meanwhile: the tween leaves them be.
    obj->transform().setPosition({5, 7, p.z});
    engine.Frame(0.5);
    p = obj->transform().position();
    EXPECT_NEAR(p.x, 5.0f, 1e-4);
    EXPECT_NEAR(p.y, 7.0f, 1e-4);
    EXPECT_EQ(p.z, 0.0f);
    // World x 5 under a parent at 10 is local -5.
    EXPECT_NEAR(obj->transform().localPosition().x, -5.0f, 1e-4) << "world, not local";
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenWithoutCallbacks) {
    auto* holder = obj->AddComponent<Counter>();
    int updates = 0, completions = 0;
    // The setter writes into the component: if the tween went on after the object is freed,
    // the address sanitizer would report it.
    Tween t = Tween::To(
                  holder, [holder] { return holder->value; },
                  [holder](int v) { holder->value = v; }, 100, 1.0f)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { ++completions; });
    // The first tween is tied to the component and this one to the object itself. Destroying the
    // object has to stop both.
    Tween m = Tween::Move(obj, {1, 1, 1}, 1.0f);
    Frames(3);
    EXPECT_EQ(updates, 3);
    engine.Destroy(obj);
    // 120 frames are 2 s, long past the 1 s duration, so a surviving tween would have completed by
    // now.
    Frames(120);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(m.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
    t.Kill(true);  // harmless on a handle whose tween is over
    t.SetEase(Ease::Linear).SetDelay(1).OnUpdate([] {});
}

TEST_F(TweenTest, TweensMoveOnScaledTimeUnlessAskedOtherwise) {
    SceneObject* menu = engine.CreateObject("Menu");
    Tween::Move(obj, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Tween::Move(menu, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetUnscaledTime();
    engine.setTimeScale(0.0f);
    // Half a second passes unscaled: the menu gets halfway while the other object stands still.
    engine.Frame(0.5);
    EXPECT_EQ(obj->transform().position().x, 0.0f) << "time scale 0 freezes tweens";
    EXPECT_NEAR(menu->transform().position().x, 5.0f, 1e-3);
    engine.setTimeScale(2.0f);
    // 0.25 s at scale 2 is 0.5 s of tween time, hence the halfway point.
    engine.Frame(0.25);
    EXPECT_NEAR(obj->transform().position().x, 5.0f, 1e-3);
}

TEST_F(TweenTest, DelayPostponesTheStartAndTheStartValueIsReadWhenItEnds) {
    Tween::Move(obj, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    engine.Frame(0.25);
    EXPECT_EQ(obj->transform().position().x, 0.0f);
    obj->transform().setPosition({4, 0, 0});
    engine.Frame(0.5);  // 0.25 s of delay left, then 0.25 s of movement from x = 4
    // That is 5.5. Had the start value been read when the tween was made, x would be 2.5.
    EXPECT_NEAR(obj->transform().position().x, 4.0f + 6.0f * 0.25f, 1e-3);
}

TEST_F(TweenTest, KillStopsOrCompletesAndKillTweensOfFindsTheTarget) {
    int completions = 0;
    Tween a =
        Tween::Move(obj, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    engine.Frame(0.5);
    // Without an argument, Kill leaves the target where it is, so x stays at 5 and OnComplete
    // isn't called.
    a.Kill();
    engine.Frame(0.5);
    EXPECT_NEAR(obj->transform().position().x, 5.0f, 1e-3);
    EXPECT_EQ(completions, 0);

    Tween b = Tween::Move(obj, {-3, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    // Complete jumps to the end value and runs OnComplete at once, with no frame in between.
    b.Complete();
    EXPECT_EQ(obj->transform().position().x, -3.0f);
    EXPECT_EQ(completions, 1);

    SceneObject* other = engine.CreateObject("Other");
    Tween::Move(obj, {1, 0, 0}, 1.0f);
    Tween::Rotate(obj, {0, 90, 0}, 1.0f);
    Tween keep = Tween::Move(other, {1, 0, 0}, 1.0f);
    // Passing true finishes the tweens instead of dropping them, as the yaw shows. The two tweens
    // handled earlier are over and no longer count.
    EXPECT_EQ(Tween::KillTweensOf(obj, true), 2);
    EXPECT_NEAR(Yaw(obj), 90.0f, 1e-3);
    EXPECT_TRUE(keep.IsActive());
}

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstMovesInTheNextOne) {
    struct Starter : Component {
        bool done = false;
        void Update() override {
            // Update runs in every frame, so the flag keeps a second tween from being started.
            if (done) return;
            done = true;
            Tween::MoveX(gameObject(), 10.0f, 1.0f).SetEase(Ease::Linear);
        }
    };
    obj->AddComponent<Starter>();
    engine.Frame(0.5);
    // Had the new tween already advanced in the frame that made it, x would be 5 here.
    EXPECT_EQ(obj->transform().position().x, 0.0f);
    engine.Frame(0.5);
    EXPECT_NEAR(obj->transform().position().x, 5.0f, 1e-3);

    // Also when the tween is made by another tween's callback, in the tween phase itself.
    Tween::Move(obj, {0, 0, 0}, 0.0f).OnComplete([&] {
        Tween::MoveY(obj, 10.0f, 1.0f).SetEase(Ease::Linear);
    });
    engine.Frame(0.5);
    EXPECT_EQ(obj->transform().position().y, 0.0f) << "zero duration ends at the first advance";
    engine.Frame(0.5);
    EXPECT_NEAR(obj->transform().position().y, 5.0f, 1e-3);
}

TEST_F(TweenTest, AFailingCallbackIsOneErrorLineAndEndsItsTween) {
    int calls = 0;
    Tween t = Tween::Move(obj, {1, 0, 0}, 1.0f).OnUpdate([&] {
        ++calls;
        throw NullReference("dereferenced a missing or destroyed object");
    });
    // Ten frames are about 0.17 s of a 1 s tween, so it is the exception that ends it and not its
    // duration.
    Frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t.IsActive());
    int errors = 0;
    for (const auto& line : Log::Recent())
        errors += line.error;
    EXPECT_EQ(errors, 1);
}

TEST_F(TweenTest, MissingTargetThrowsLikeAnyMissingReference) {
    Ref<SceneObject> none;
    EXPECT_THROW(Tween::Move(none, {1, 1, 1}, 1.0f), NullReference);
    // No frame runs between Destroy and Rotate, so the object must count as missing as soon as it
    // is destroyed.
    SceneObject* gone = engine.CreateObject("Gone");
    engine.Destroy(gone);
    EXPECT_THROW(Tween::Rotate(gone, {0, 0, 0}, 1.0f), NullReference);
    // A call that throws must leave no half-made tween registered.
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, HandleOutlivesItsEngine) {
    Tween t;
    {
        Engine inner;
        SceneObject* o = inner.CreateObject("O");
        t = Tween::Move(o, {1, 0, 0}, 5.0f);
        EXPECT_TRUE(t.IsActive());
    }
    // The inner engine was destroyed at the end of the scope, so the handle has to notice that its
    // tween is gone, and Kill must do nothing.
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
}

TEST_F(TweenTest, FillTweenOfAnImageIsClampedAndTraced) {
    auto* image = obj->AddComponent<UIImage>();
    // Set before capture starts, so that the two events expected below come from the tween.
    image->SetFillAmount(0.2f);
    Trace::SetCapture(true);
    Trace::ClearCaptured();
    Tween::Fill(image, 3.0f, 1.0f).SetEase(Ease::Linear);  // fill amounts stop at 1
    engine.Frame(0.5);
    // The end is clamped before interpolating: 0.2 + 0.8 * 0.5 = 0.6. Aiming for 3 and clamping
    // afterwards would already show 1 here.
    EXPECT_NEAR(image->fillAmount(), 0.6f, 1e-4);
    engine.Frame(0.5);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    auto events = Trace::Captured("image");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back()["object"], "/Mover");
    EXPECT_EQ(events.back()["fill"], 1.0);

    // The generic form follows whatever guards it.
    float fill = 1.0f;
    // The counter has no link to the fill value. It merely serves as the object whose lifetime the
    // tween follows.
    auto* guard = obj->AddComponent<Counter>();
    Tween::Fill(
        guard, [&] { return fill; }, [&](float v) { fill = v; }, -1.0f, 1.0f);
    engine.Frame(1.0);
    // The end value -1 is clamped to 0, the lower limit of a fill amount.
    EXPECT_EQ(fill, 0.0f);
}
