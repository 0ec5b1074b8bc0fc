/*
 * Checks which of the two audio sources SoundManager uses for a sound and what that does to a
 * sound already playing. Clicks, stars and feedback cues go to the music source, while the
 * background and the level end go to the generic one. Most checks read the captured sound trace,
 * which is cleared where a test wants to count from a given moment. The last test follows
 * StarsSounds, whose plays are timed by engine steps and depend on its object being active.
 */
#include <gtest/gtest.h>

#include "game/MenuFixture.h"
#include "game/StarsSounds.h"

using gametest::MenuFixture;

namespace {

struct SoundManagerTest : MenuFixture {};

TEST_F(SoundManagerTest, EachSoundPlaysOnItsOwnSource) {
    sound->MusicHandler();
    EXPECT_EQ(music->clip(), sound->ButtonClick);
    sound->StarsFinish();
    EXPECT_EQ(music->clip(), sound->STARS);
    // Turned on so that the two calls below can be told apart: the background leaves looping
    // alone, the level end switches it off.
    generic->setLoop(true);
    sound->GenericSoundsHandler();
    EXPECT_EQ(generic->clip(), sound->BG);
    EXPECT_TRUE(generic->loop());
    sound->LevelFinish();
    EXPECT_EQ(generic->clip(), sound->lEVELcOMPLETE);
    EXPECT_FALSE(generic->loop());
    EXPECT_EQ(SoundsOn("/SoundManager/Music"), (std::vector<std::string>{"click.wav", "star.wav"}));
    EXPECT_EQ(SoundsOn("/SoundManager/GenericSound"),
              (std::vector<std::string>{"background.wav", "level_finish.wav"}));
    // After a level end the menus' background plays once: looping stays off.
    sound->GenericSoundsHandler();
    EXPECT_FALSE(generic->loop());
}

TEST_F(SoundManagerTest, FeedbackCuesPlayOnTheClickSourceWithoutCuttingTheClick) {
    sound->PickUpClip = bw::AudioClipCache::Get("pickup.wav");
    sound->CoinClip = bw::AudioClipCache::Get("coin.wav");
    sound->CorrectClip = bw::AudioClipCache::Get("correct.wav");
    sound->WrongClip = bw::AudioClipCache::Get("wrong.wav");
    sound->DoorClip = bw::AudioClipCache::Get("door.wav");
    // The click is started first, so that the cues have a playing sound they could cut off.
    sound->MusicHandler();
    for (auto cue : {SoundManager::Cue::PickUp, SoundManager::Cue::Coin, SoundManager::Cue::Correct,
                     SoundManager::Cue::Wrong, SoundManager::Cue::Door})
        SoundManager::Play(cue);
    EXPECT_EQ(SoundsOn("/SoundManager/Music"),
              (std::vector<std::string>{"click.wav", "pickup.wav", "coin.wav", "correct.wav",
                                        "wrong.wav", "door.wav"}));
    // The source still has the click as its clip: cues are played on top, unlike StarsFinish,
    // which puts its own clip in place.
    EXPECT_EQ(music->clip(), sound->ButtonClick);
    EXPECT_TRUE(music->isPlaying()) << "the click goes on under them";
    EXPECT_TRUE(SoundsOn("/SoundManager/GenericSound").empty());

    // A cue the scene left out is not heard, and is no fault.
    sound->DoorClip = nullptr;
    // Empties the trace, so that any sound found below must come from the cue without a clip.
    bw::Trace::ClearCaptured();
    SoundManager::Play(SoundManager::Cue::Door);
    EXPECT_TRUE(SoundsOn("/SoundManager/Music").empty());
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfAndSoundsStayOnTheFirst) {
    auto* dup = engine.CreateObject("SoundManager (2)");
    dup->AddComponent<SoundManager>();
    // The duplicate is gone after one frame, and instance still points at the first manager.
    engine.Frame(kFrame);
    EXPECT_EQ(engine.Find("/SoundManager (2)"), nullptr);
    ASSERT_EQ(SoundManager::instance.get(), sound);
    // Opening a scene afterwards shows that the remaining manager and its sources outlive the
    // scene change.
    Open("MainMenu");
    SoundManager::instance->MusicHandler();
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundManagerTest, AMissingClipIsOneErrorLineAndSilence) {
    sound->ButtonClick = nullptr;
    sound->MusicHandler();
    // Called twice on purpose: the missing clip is reported the first time and not again.
    sound->MusicHandler();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(ErrorLines(), 1);
    // A missing click doesn't disable the source, as the stars can still be heard on it.
    sound->StarsFinish();
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundManagerTest, StarsPlayThreeTimesTwoSecondsApartEachTimeTheyAreShown) {
    Open("MainMenu");
    auto* stars = Make("Stars");
    // Made inactive before the component is added, so that the first play waits for
    // SetActive(true) and shownAt is the true start.
    stars->SetActive(false);
    stars->AddComponent<StarsSounds>();
    bw::Trace::ClearCaptured();
    double shownAt = engine.time();
    stars->SetActive(true);
    Step(5.0);
    std::vector<double> at;
    for (const auto& e : bw::Trace::Captured("sound"))
        if (e.value("clip", "") == "star.wav") at.push_back(e.value("t", 0.0) - shownAt);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0.0, 1e-3);
    // A wait can end only on a frame, so the later plays are allowed one and a half frames of
    // deviation.
    EXPECT_NEAR(at[1], 2.0, 1.5 * kFrame);
    EXPECT_NEAR(at[2], 4.0, 1.5 * kFrame);

    // Hidden half-way, the rest is dropped; shown again, the three start over.
    bw::Trace::ClearCaptured();
    stars->SetActive(false);
    stars->SetActive(true);
    // One second covers the first play alone, as the second would come two seconds after showing.
    Step(1.0);
    stars->SetActive(false);
    // Long enough for the plays at 2 and 4 seconds, had they survived the hiding; the count of one
    // shows that they were dropped.
    Step(4.0);
    EXPECT_EQ(SoundsOn("Music").size(), 1u);
}

}  // namespace
