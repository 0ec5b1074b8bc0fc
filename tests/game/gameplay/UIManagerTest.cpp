#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameplayHandler.h"
#include "game/UIManager.h"
#include "game/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;
using gameplaytest::LevelSetup;

namespace {

struct UIManagerTest : GameplayFixture {
    // The level-end steps as they happened: what and when (seconds after `from`).
    std::vector<std::pair<std::string, double>> LevelEndSteps(double from) const {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& e : bw::Trace::Captured()) {
            std::string ev = e.value("ev", "");
            std::string object = e.value("object", "");
            std::string what;
            if (ev == "sound" && e.value("source", "").find("GenericSound") != std::string::npos)
                what = "sound " + e.value("clip", "");
            else if (ev == "active" && object.find("CompletePanel") != std::string::npos &&
                     object.find("/Next") == std::string::npos)
                what = "panel";
            else if (ev == "active" && object.find("/Next") != std::string::npos)
                what = "next " + e["value"].dump();
            else if (ev == "text" && object.find("Score") != std::string::npos)
                what = object.substr(object.rfind('/') + 1) + " " + e.value("value", "");
            else if (ev == "prefs" && e.value("key", "") == "GameData")
                what = "saved";
            else if (ev == "analytics")
                what = "analytics " + e.value("p2", "");
            else
                continue;
            out.emplace_back(what, e.value("t", 0.0) - from);
        }
        return out;
    }
};

TEST_F(UIManagerTest, StartLoopsTheBackground) {
    Play(0);
    EXPECT_EQ(generic->clip(), sound->BG);
    EXPECT_TRUE(generic->isPlaying());
    EXPECT_TRUE(generic->loop());
}

// The level end: reward shown at once, the finish sound, then one second later the panel,
// the new total, the save and the report. Only the first call of a play ends the level.
TEST_F(UIManagerTest, TheLevelEndPaysTheRewardOncePerPlay) {
    levels = {LevelSetup{.reward = 120}};
    data->TotalCoins = 250;
    Play(0);
    bw::Trace::ClearCaptured();
    double at = engine.time();
    ui->OnLevelComplete();
    Step(1.5);
    using Steps = std::vector<std::pair<std::string, double>>;
    Steps got = LevelEndSteps(at);
    Steps want = {{"LevelScore 120", 0.0},           {"TotleScore 250", 0.0},
                  {"sound level_finish.wav", 0.0},   {"panel", 1.0},
                  {"TotleScore 370", 1.0},           {"saved", 1.0},
                  {"analytics Level0Completed", 1.0}};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first);
        EXPECT_NEAR(got[i].second, want[i].second, 1.5 * kFrame) << got[i].first;
    }
    EXPECT_FALSE(generic->loop());
    EXPECT_EQ(data->TotalCoins, 370);
    EXPECT_EQ(data->LevelsCompleted, 1);
    EXPECT_NE(bw::PlayerPrefs::GetString("GameData").find("\"TotalCoins\":370"), std::string::npos);

    // Later calls of the same play, and checkpoints, pay, save and show nothing.
    bw::Trace::ClearCaptured();
    ui->OnLevelComplete();
    gh->Checkpoints();
    Step(1.5);
    EXPECT_TRUE(LevelEndSteps(engine.time() - 1.5).empty());
    EXPECT_EQ(gh->checkpointCount(), 0);
    EXPECT_EQ(data->TotalCoins, 370);
    EXPECT_EQ(ui->TotleScore->text(), "370");

    // A new play (restart) pays again; a level completed before does not raise the progress.
    Play(0);
    ui->OnLevelComplete();
    Step(1.5);
    EXPECT_EQ(data->TotalCoins, 490);
    EXPECT_EQ(data->LevelsCompleted, 1);
    EXPECT_EQ(ErrorLines(), 0);
}

// A balance at the top of its range stays there: the reward never wraps it negative.
TEST_F(UIManagerTest, ARewardOnTheLargestBalanceSaturates) {
    levels = {LevelSetup{.reward = 350}};
    data->TotalCoins = 2147483500;
    Play(0);
    ui->OnLevelComplete();
    Step(1.5);
    EXPECT_EQ(data->TotalCoins, 2147483647);
    EXPECT_EQ(ui->TotleScore->text(), "2147483647");
    EXPECT_NE(bw::PlayerPrefs::GetString("GameData").find("\"TotalCoins\":2147483647"),
              std::string::npos);
}

// Next is hidden after the fifteenth level only.
TEST_F(UIManagerTest, NextIsHiddenOnTheLastLevel) {
    levels.assign(15, LevelSetup{});
    for (int level : {0, 13, 14}) {
        SCOPED_TRACE(level);
        data->LevelsCompleted = 15;
        Play(level);
        ui->OnLevelComplete();
        Step(1.1);
        EXPECT_TRUE(Shown("/Canvas/CompletePanel"));
        EXPECT_EQ(Shown("/Canvas/CompletePanel/Next"), level != 14);
    }
}

TEST_F(UIManagerTest, TheGameplayButtonsKeepOrChangeTheChoices) {
    levels.assign(3, LevelSetup{});
    Play(1, 0, 3);

    engine.setTimeScale(0.5f);
    ui->Pause_btn();
    EXPECT_TRUE(Shown("/Canvas/PausePanel"));
    EXPECT_TRUE(bw::Log::Contains("Pause Panel", true));
    EXPECT_FLOAT_EQ(engine.timeScale(), 0.5f);  // the pause panel does not stop the clock
    ui->Resume_btn();
    EXPECT_FALSE(Shown("/Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);

    engine.setTimeScale(0.0f);
    ui->Restart_btn();
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_EQ(LastOpened(), "Gameplay");
    EXPECT_EQ(gh->modeSelected(), 0);
    EXPECT_EQ(gh->levelSelected(), 1);
    EXPECT_EQ(gh->teacherSelected(), 3);

    ui->Next_btn();
    EXPECT_TRUE(bw::Log::Contains("1", true));
    EXPECT_EQ(gm->LevelSelected, 2);
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_EQ(LastOpened(), "Gameplay");
    EXPECT_EQ(gh->levelSelected(), 2);
    EXPECT_EQ(gh->teacherSelected(), 3);

    engine.setTimeScale(0.0f);
    ui->Home_btn();
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    engine.Frame(kFrame);
    EXPECT_EQ(LastOpened(), "MainMenu");
    // Every button clicks.
    EXPECT_EQ(SoundsOn("Music").size(), 5u);
}

// The dress goes onto the material slot that the chosen teacher's body wears it on.
TEST_F(UIManagerTest, TheChosenDressGoesOntoTheTeachersOwnSlot) {
    const int slots[] = {3, 1, 2, 1, 2};
    for (int teacher = 0; teacher < 5; ++teacher) {
        SCOPED_TRACE(teacher);
        Play(0, 0, teacher);
        ui->DressSelection->SetActive(true);
        ui->DressSelectionPlayer(2);
        for (int t = 0; t < 5; ++t)
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ(ui->render[t]->material(slot)->mainTexture,
                          t == teacher && slot == slots[teacher] ? ui->Dresses[2] : nullptr)
                    << t << "/" << slot;
        EXPECT_FALSE(Shown("/Canvas/DressSelection"));
        EXPECT_TRUE(Shown("/Canvas/Particles"));
        EXPECT_TRUE(Shown("/Canvas/ControllerPanel"));
        EXPECT_TRUE(bw::Log::Contains("2"));
    }
    EXPECT_EQ(ErrorLines(), 0);

    // A dress or a body the scene lacks: one error line; the panel still closes and the
    // teacher may walk on.
    struct Case {
        int teachers, teacher, dress;
        int errors;
    } cases[] = {{5, 0, 3, 1}, {5, 0, -1, 1}, {2, 4, 0, 1}, {6, 5, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.teacher << "/" << c.dress);
        teachers = c.teachers;
        Play(0, 0, c.teacher);
        bw::Log::ClearRecent();
        ui->DressSelectionPlayer(c.dress);
        EXPECT_EQ(ErrorLines(), c.errors);
        for (auto& body : ui->render)
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ(body->material(slot)->mainTexture, nullptr);
        EXPECT_TRUE(Shown("/Canvas/ControllerPanel"));
        EXPECT_FALSE(Shown("/Canvas/DressSelection"));
    }
}

TEST_F(UIManagerTest, QuizLabelsAndWrongAnswers) {
    Play(0);
    struct Case {
        int index;
        const char* question;
        std::vector<std::string> labels;
    } cases[] = {{1, "6+4=?", {"9", "10", "5", "8"}}, {2, "1+4=?", {"9", "5", "2", "8"}},
                 {3, "1+1=?", {"5", "2", "4", "8"}},  {4, "5+3=?", {"7", "8", "9", "10"}},
                 {0, "5+3=?", {"7", "8", "9", "10"}}, {5, "5+3=?", {"7", "8", "9", "10"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ui->Quiz(c.index);
        EXPECT_EQ(ui->QuizText->text(), c.question);
        std::vector<std::string> labels;
        for (auto& t : ui->ButtonsTexts)
            labels.push_back(t->text());
        EXPECT_EQ(labels, c.labels);
    }

    ui->ButtonredWrong(2);
    EXPECT_EQ(ui->ButtonRed[2]->GetComponent<bw::UIImage>()->color(),
              glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(ui->ButtonRed[1]->GetComponent<bw::UIImage>()->color(), glm::vec4(1.0f));
    EXPECT_EQ(ErrorLines(), 0);
    ui->ButtonredWrong(4);
    EXPECT_EQ(ErrorLines(), 1);
}

// The cash machine's keypad: hints follow the code's digits, confirm checks it, and the
// success step (panel closed, one checkpoint) comes 5 s after a right code or the fingerprint.
TEST_F(UIManagerTest, TheKeypadHintsChecksAndAcceptsTheCode) {
    levels = {LevelSetup{.script = "CheckpointLog"}};
    Play(0);
    ui->ATMPassword->SetActive(true);
    auto hints = [this] {
        std::string out;
        for (auto& h : ui->Handgesture)
            out += h->gameObject()->activeSelf() ? '1' : '0';
        return out;
    };
    struct Key {
        int digit;
        const char* display;
        const char* hints;
    } keys[] = {{4, "4", "0100"}, {8, "48", "0010"}, {2, "482", "0001"}, {6, "4826", "0000"}};
    for (const auto& k : keys) {
        ui->EnterCode(k.digit);
        EXPECT_EQ(ui->ATMCode->text(), k.display);
        EXPECT_EQ(hints(), k.hints) << k.display;
    }
    ui->submit();
    EXPECT_EQ(ui->ATMCode->text(), "CORRECT");
    Step(1.0);
    // Confirming again fails, but the success step already on its way still comes.
    ui->submit();
    EXPECT_EQ(ui->ATMCode->text(), "INVALID PASSWORD");
    ui->EnterCode(4);
    EXPECT_EQ(ui->ATMCode->text(), "INVALID PASSWORD4");
    EXPECT_EQ(hints(), "0000");
    Step(3.9);
    EXPECT_TRUE(Shown("/Canvas/ATMPassword"));
    EXPECT_FALSE(bw::Log::Contains("checkpoint 1"));
    Step(0.2);
    EXPECT_FALSE(Shown("/Canvas/ATMPassword"));
    EXPECT_TRUE(bw::Log::Contains("checkpoint 1"));

    // A wrong first digit shows no hint; clear starts over.
    ui->ATMPassword->SetActive(true);
    ui->Clear();
    EXPECT_EQ(ui->ATMCode->text(), "");
    ui->EnterCode(5);
    EXPECT_EQ(hints(), "0000");
    ui->Clear();
    ui->EnterCode(4);
    ui->EnterCode(8);
    ui->EnterCode(2);
    ui->EnterCode(7);
    ui->submit();
    EXPECT_EQ(ui->ATMCode->text(), "INVALID PASSWORD");
    Step(6.0);
    EXPECT_TRUE(Shown("/Canvas/ATMPassword"));

    // The fingerprint succeeds whatever the display shows.
    ui->FingerPrint();
    EXPECT_TRUE(ui->Fingerprnt->gameObject()->activeSelf());
    EXPECT_EQ(ui->ATMCode->text(), "CORRECT");
    Step(5.1);
    EXPECT_FALSE(Shown("/Canvas/ATMPassword"));
    // The cash machine counts once a play.
    EXPECT_FALSE(bw::Log::Contains("checkpoint 2"));
    EXPECT_EQ(ErrorLines(), 0);
}

}  // namespace
