/*
 * Steps a TimelinePlayer with hand-picked frame lengths and checks its clock, its playing state
 * and the pose it gives its target. The clock moves only in engine.Frame, while the player is
 * playing and its object is active, and by scaled time. Each expected time therefore builds on the
 * frames before it, so changing one frame length shifts the later checks.
 */
#include <gtest/gtest.h>

#include "engine/anim/TimelinePlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace bw;

namespace {

struct TimelinePlayerTest : ::testing::Test {
    void SetUp() override { Log::SetEcho(false); }
    Engine engine;
};

}  // namespace

TEST_F(TimelinePlayerTest, PlaysForItsDurationWhileActiveAndMovesItsTarget) {
    SceneObject* camera = engine.CreateObject("Camera");
    SceneObject* cut = engine.CreateObject("Cutscene");
    cut->SetActive(false);
    auto* player = cut->AddComponent<TimelinePlayer>();
    player->duration = 4.0f;
    player->target = camera;
    // A key holds a time, a position and Euler angles. The last key is at 2 s but the duration is
    // 4 s, which leaves a stretch with no key ahead.
    player->keyframes = {{0.0f, {0, 0, 0}, {0, 0, 0}}, {2.0f, {10, 0, 0}, {0, 90, 0}}};

    engine.Frame(0.5);
    EXPECT_FALSE(player->isPlaying()) << "not before its object is shown";
    cut->SetActive(true);
    // Showing the object starts playback at once, with no Play call and no frame in between.
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->time(), 0.0);
    engine.Frame(1.0);
    EXPECT_NEAR(player->time(), 1.0, 1e-6);
    // At 1 s the player is halfway between the keys at 0 and 2, so x is 5 of 10 and the yaw 45 of
    // 90 degrees.
    EXPECT_NEAR(camera->transform().position().x, 5.0f, 1e-4);
    EXPECT_NEAR(camera->transform().eulerAngles().y, 45.0f, 1e-2);

    cut->SetActive(false);
    engine.Frame(1.0);
    EXPECT_NEAR(player->time(), 1.0, 1e-6) << "paused while hidden";
    cut->SetActive(true);
    // Resumes from 1.0 and reaches 2.5, past the last key.
    engine.Frame(1.5);
    EXPECT_NEAR(camera->transform().position().x, 10.0f, 1e-4) << "holds the last key";
    EXPECT_TRUE(player->isPlaying());
    engine.Frame(1.5);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 4.0) << "ends after its duration and holds";
}

TEST_F(TimelinePlayerTest, RunsOnScaledTimeLoopsWhenAskedAndRestartsOnPlay) {
    SceneObject* cut = engine.CreateObject("Cutscene");
    auto* player = cut->AddComponent<TimelinePlayer>();
    player->duration = 1.0f;
    player->loop = true;
    player->Play();
    engine.setTimeScale(0.5f);
    engine.Frame(1.0);
    // A frame of 1.0 at scale 0.5 advances the clock by 0.5.
    EXPECT_NEAR(player->time(), 0.5, 1e-6);
    engine.Frame(1.5);
    // Adds 1.5 * 0.5 = 0.75 to reach 1.25, which wraps round the 1 s duration to 0.25.
    EXPECT_NEAR(player->time(), 0.25, 1e-6);
    EXPECT_TRUE(player->isPlaying());
    player->Pause();
    engine.Frame(1.0);
    EXPECT_NEAR(player->time(), 0.25, 1e-6);
    player->Play();  // resumes
    engine.Frame(0.2);
    EXPECT_NEAR(player->time(), 0.35, 1e-6);
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    // After Stop, Play begins again from 0, whereas after Pause it went on from 0.25.
    player->Play();
    EXPECT_EQ(player->time(), 0.0);
}
