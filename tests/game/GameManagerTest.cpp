/*
 * Exercises the game manager directly, without the real menu screens: its single instance, scene
 * changes, level progress, the coin counter and the hooks that pass screen events on to ads and
 * analytics. Results are read from the shared saved record, the preferences store, the captured
 * trace and the managers' own state. Scene changes and the coin counter need stepped frames before
 * their effect shows, while the progress and banner checks read the result straight after the
 * call.
 */
#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "game/GameManager.h"
#include "game/MenuFixture.h"
#include "monetization/GameAnalyticsManager.h"
#include "monetization/MonetizationManager.h"

using gametest::MenuFixture;

namespace {

struct GameManagerTest : MenuFixture {};

TEST_F(GameManagerTest, ASecondManagerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    gm->ToGameplay = true;
    gm->TeacherSelected = 3;
    // The different name lets Find tell the duplicate from the fixture's own manager.
    auto* dup = engine.CreateObject("GameManager (2)");
    dup->AddComponent<GameManager>();
    // The duplicate is looked up after a full frame, which gives its removal time to take effect.
    engine.Frame(kFrame);
    EXPECT_EQ(engine.Find("/GameManager (2)"), nullptr);
    EXPECT_EQ(GameManager::instance.get(), gm);

    Open("MainMenu");
    Step(0.1);
    // An ASSERT, because the lines below read the manager through `gm`, which would dangle if the
    // scene load had destroyed it.
    ASSERT_EQ(GameManager::instance.get(), gm);
    EXPECT_TRUE(gm->ToGameplay);
    EXPECT_EQ(gm->TeacherSelected, 3);
}

TEST_F(GameManagerTest, ChangeSceneOpensTheNamedSceneAtTheEndOfTheFrame) {
    gm->ChangeScene("ModeSelection");
    // Asking for a scene must not build it during the call, since the caller may be an object of
    // the scene that is about to go.
    EXPECT_TRUE(opened.empty());
    engine.Frame(kFrame);
    EXPECT_EQ(LastOpened(), "ModeSelection");
}

// Only completing the highest unlocked level unlocks the next; every completion saves.
TEST_F(GameManagerTest, LevelCompletionRaisesProgressOnlyForTheHighestLevel) {
    // Levels count from 0, so LevelsCompleted is also the index of the highest unlocked level.
    // Finishing level 3 with 3 completed gives 4, replaying level 1 leaves 3, and level 5, which
    // is beyond the progress, leaves 3 too.
    struct Case {
        int selected, completedBefore, completedAfter;
    } cases[] = {{3, 3, 4}, {0, 0, 1}, {1, 3, 3}, {5, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.selected << " at " << c.completedBefore);
        // Clears the store, so the text found below must have been saved by this completion and
        // not by the case before.
        bw::PlayerPrefs::DeleteAll();
        data->LevelsCompleted = c.completedBefore;
        data->TotalCoins = 120;
        gm->LevelSelected = c.selected;
        gm->LevelComplete();
        EXPECT_EQ(data->LevelsCompleted, c.completedAfter);
        // Compared with the record after the raise, so saving before raising the progress would
        // fail here.
        EXPECT_EQ(bw::PlayerPrefs::GetString("GameData"), data->ToJson());
    }
}

TEST_F(GameManagerTest, CoinCounterCountsFromTheShownValueToTheTotalOverThreeSeconds) {
    auto* coins = Text("Coins");
    coins->SetText("500");
    data->TotalCoins = 200;
    // With false as the first argument the count starts from the text on screen, here 500, and
    // runs down to 200.
    gm->CoinUpdater(false, 200, coins);
    bw::Trace::ClearCaptured();

    std::vector<int> shown;
    // Runs one second longer than the count, so a counter that failed to stop would show up in the
    // writes below.
    for (int f = 0; f < 4 * 60; ++f) {
        engine.Frame(kFrame);
        int v = std::stoi(coins->text());
        if (shown.empty() || shown.back() != v) shown.push_back(v);
        // Quadratic ease-out: three quarters of the way at half time, still moving late on.
        if (std::abs(engine.time() - 1.5) < kFrame / 2) {
            EXPECT_NEAR(v, 500 - 300 * 0.75, 3);
        }
        // At 2.5 s a sixth of the time is left, and its square, 1/36 of 300, leaves about 8 coins
        // to go.
        if (std::abs(engine.time() - 2.5) < kFrame / 2) {
            EXPECT_GT(v, 200);
        }
    }
    EXPECT_EQ(coins->text(), "200");
    EXPECT_GE(shown.front(), 490);  // one frame in
    // Read backwards the values must rise, which means the count went down without ever turning
    // back.
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
    // More than 60 distinct values rule out a counter that jumps in a few large steps.
    EXPECT_GT(shown.size(), 60u);
    // The counter writes once per frame for 3 s and then stops.
    auto writes = bw::Trace::Captured("text");
    ASSERT_FALSE(writes.empty());
    EXPECT_NEAR(writes.back().value("t", 0.0), 3.0, 2 * kFrame);
    // Three seconds at 60 frames make 180 writes, with two to spare for the first and last frame.
    EXPECT_NEAR(static_cast<double>(writes.size()), 3.0 * 60, 2);
}

TEST_F(GameManagerTest, CoinCounterFromZeroStartsAtTheGivenValue) {
    auto* coins = Text("Coins");
    coins->SetText("999");
    data->TotalCoins = 60;
    // With true the 999 on screen is ignored. One frame into the count the value must still be
    // close to 0.
    gm->CoinUpdater(true, 0, coins);
    engine.Frame(kFrame);
    EXPECT_LT(std::stoi(coins->text()), 10);
    Step(3.1);
    EXPECT_EQ(coins->text(), "60");
}

TEST_F(GameManagerTest, LeavingTheScreenDuringTheCountEndsItQuietly) {
    Open("TeacherSelection");
    auto* coins = Text("Coins");
    coins->SetText("500");
    data->TotalCoins = 0;
    gm->CoinUpdater(false, 0, coins);
    Step(1.0);
    // The text goes away with its scene one second into the count. The three seconds stepped next
    // pass the moment the count would have ended, so a late write to the lost text would have had
    // time to log an error.
    Open("LevelSelection");
    Step(3.0);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(GameManagerTest, HooksWithoutAdOrAnalyticsManagersDoNothing) {
    // The test means nothing if either manager exists, so their absence is checked first.
    ASSERT_EQ(MonetizationCorvane::MonetizationManager::instance.get(), nullptr);
    ASSERT_EQ(GameAnalyticsPelto::GameAnalyticsManager::instance.get(), nullptr);
    const bw::TypeInfo* info = bw::ComponentRegistry::Get().Find("GameManager");
    ASSERT_NE(info, nullptr);
    // Walks the registered methods instead of a written list, so a hook registered later is
    // covered without touching this test.
    for (const auto& m : info->methods) {
        // ChangeScene and LevelComplete act without either manager, as the tests above show, so
        // they are left out.
        if (m.name == "ChangeScene" || m.name == "LevelComplete" || m.name == "OnWatchingComplete")
            continue;
        // The argument carries the kind the method declares and otherwise its default value.
        bw::BindingArg arg;
        arg.kind = m.arg;
        m.call(*gm, arg);
    }
    EXPECT_EQ(ErrorLines(), 0);
}

// The banner hooks pass the screen's own switches; two screens use their large-banner switch
// for the standard banner, and the pause panel closing is the gameplay start.
TEST_F(GameManagerTest, BannerHooksPassTheirScreensSwitches) {
    auto* m = engine.CreateObject("Ads")->AddComponent<MonetizationCorvane::MonetizationManager>();
    m->AD.GoogleAdsInitialized = true;
    struct Case {
        const char* hook;
        bool CorvaneMonetization::MonetizationData::*on;   // switched on: the banner is wanted
        bool CorvaneMonetization::MonetizationData::*off;  // the look-alike switch, left on
    } cases[] = {
        {"LevelSelectionStart", &CorvaneMonetization::MonetizationData::LevelSelectionBB,
         &CorvaneMonetization::MonetizationData::LevelSelectionB},
        {"LoadingStart", &CorvaneMonetization::MonetizationData::LoadingBB,
         &CorvaneMonetization::MonetizationData::LoadingB},
        {"MainMenuStart", &CorvaneMonetization::MonetizationData::MainMenuB,
         &CorvaneMonetization::MonetizationData::FirstSceneB},
        {"ModeSelectionStart", &CorvaneMonetization::MonetizationData::ModeSelectionB,
         &CorvaneMonetization::MonetizationData::ModeSelectionBB},
        {"CharacterSelectionStart", &CorvaneMonetization::MonetizationData::CharacterSelectionB,
         &CorvaneMonetization::MonetizationData::CharacterSelectionBB},
        {"GamePlayStart", &CorvaneMonetization::MonetizationData::GamePlayB,
         &CorvaneMonetization::MonetizationData::PauseB},
        {"FirstLoadingStart", &CorvaneMonetization::MonetizationData::FirstSceneB,
         &CorvaneMonetization::MonetizationData::FirstSceneBB},
    };
    const bw::TypeInfo* info = bw::ComponentRegistry::Get().Find("GameManager");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        for (bool switchedOn : {true, false}) {
            // Starts from fresh switches, so nothing set for the previous hook can influence this
            // one.
            m->MData = CorvaneMonetization::MonetizationData();
            m->MData.*(c.on) = switchedOn;
            // The look-alike gets the opposite value in both passes, so a hook that reads the
            // wrong switch gives the wrong banner state each time.
            m->MData.*(c.off) = !switchedOn;
            // The standard banner starts opposite to the expected state and the big one starts
            // shown, so a hook that does nothing fails both checks.
            m->AD.SetBanner(!switchedOn);
            m->AD.SetBigBanner(true);
            info->FindMethod(c.hook)->call(*gm, {});
            EXPECT_EQ(m->AD.GetBanner(), switchedOn);
            EXPECT_FALSE(m->AD.GetBigBanner());
        }
    }

    // Pause panel closing behaves like the gameplay start.
    m->MData = CorvaneMonetization::MonetizationData();
    m->MData.GamePlayB = true;
    m->AD.SetBanner(false);
    m->AD.SetBigBanner(true);
    gm->PausePanelAds(false);
    EXPECT_TRUE(m->AD.GetBanner());
    EXPECT_FALSE(m->AD.GetBigBanner());
    // Opening it hides the banner and shows the big one when switched on.
    m->MData.PauseBB = true;
    // The banner is still on from the call above, so opening the panel has to switch it off
    // itself.
    gm->PausePanelAds(true);
    EXPECT_FALSE(m->AD.GetBanner());
    EXPECT_TRUE(m->AD.GetBigBanner());
}

TEST_F(GameManagerTest, AnalyticsHooksReportEachScreenOnceAndSaveTheMilestones) {
    auto* a =
        engine.CreateObject("Analytics")->AddComponent<GameAnalyticsPelto::GameAnalyticsManager>();
    a->_GA = ga;
    // Gives the analytics manager its first frame before events are reported to it.
    engine.Frame(kFrame);
    gm->FirstLoadingGA();
    gm->MainMenuGA();
    // The repeated call must add no second Main_Menu event to the list checked below.
    gm->MainMenuGA();
    gm->ModeSelectionGA();
    gm->CharacterSelectionGA();
    gm->LevelSelectionGA();
    // The keys follow the record's own order, not the order of the calls. GarageSelection stays
    // false because no hook for it was called.
    EXPECT_EQ(bw::PlayerPrefs::GetString("GameAnalytics"),
              R"({"FirstLoading":true,"MainMenu":true,"LevelSelection":true,)"
              R"("CharacterSelection":true,"GarageSelection":false,"ModeSelection":true})");
    std::vector<std::string> events;
    for (const auto& e : bw::Trace::Captured("analytics"))
        events.push_back(e.value("p1", ""));
    EXPECT_EQ(events, (std::vector<std::string>{"First_Loading", "Main_Menu", "Mode_Selection",
                                                "Character_Selection", "Level_Selection"}));
}

}  // namespace
