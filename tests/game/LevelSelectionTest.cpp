/*
 * Checks the level selection screen against saved progress: which levels are unlocked, which one
 * is selected and where the play and back buttons lead. The scene is built from the fixture's
 * counts and switches each time it is opened, so a test sets those and the saved record first and
 * then calls Open. Looks() condenses the sprites and lock pictures into one string, which makes a
 * whole screen comparable in a single line.
 */
#include <gtest/gtest.h>

#include "engine/ui/SpriteCache.h"
#include "game/LevelSelectionHandler.h"
#include "game/MenuFixture.h"

using gametest::MenuFixture;

namespace {

struct LevelSelectionTest : MenuFixture {
    LevelSelectionHandler* levels = nullptr;
    std::shared_ptr<bw::Sprite> normal = bw::SpriteCache::Get("ui/level_normal.png");
    // The builder reads these counts and `istest` when the scene opens, not in SetUp, so a test
    // can still change them before Open().
    size_t buttonCount = 15;
    size_t lockCount = 15;
    bool istest = false;

    void SetUp() override {
        MenuFixture::SetUp();
        Scene("LevelSelection", [this](bw::Scene& s) {
            auto* panel = s.CreateObject("MainPanel");
            // Starts hidden, so finding it active later proves that the handler showed it.
            panel->InitActive(false);
            levels = s.CreateObject("Handlers")->AddComponent<LevelSelectionHandler>();
            levels->istest = istest;
            levels->MainPanel = panel;
            for (size_t i = 0; i < buttonCount; ++i) {
                auto* b = s.CreateObject("Level" + std::to_string(i));
                b->AddComponent<bw::UIImage>()->SetSprite(normal);
                levels->Levelbuttons.push_back(b);
            }
            // The lock pictures start out shown, so each unlocked level depends on the handler to
            // hide its own.
            for (size_t i = 0; i < lockCount; ++i)
                levels->LevelLockimg.push_back(s.CreateObject("Lock" + std::to_string(i)));
            levels->Selection = bw::SpriteCache::Get("ui/level_selected.png");
            levels->Completed = bw::SpriteCache::Get("ui/level_completed.png");
            auto* play = s.CreateObject("Play");
            play->InitActive(false);
            levels->Selectedbtn = play;
        });
    }
    // One letter per level: S selected, C completed look, N as the scene shows it; lower case
    // while its lock picture is shown.
    std::string Looks() const {
        std::string out;
        for (size_t i = 0; i < levels->Levelbuttons.size(); ++i) {
            const auto& sprite = levels->Levelbuttons[i]->GetComponent<bw::UIImage>()->sprite();
            // Sprites are compared by identity with the handler's own two. Whatever matches
            // neither counts as N.
            char c = sprite == levels->Selection ? 'S' : sprite == levels->Completed ? 'C' : 'N';
            // The size check keeps this usable when there are fewer lock pictures than buttons.
            if (i < levels->LevelLockimg.size() && levels->LevelLockimg[i]->activeSelf())
                c = static_cast<char>(std::tolower(c));
            out += c;
        }
        return out;
    }
};

TEST_F(LevelSelectionTest, OpensWithTheLevelsUnlockedByProgressAndTheHighestSelected) {
    // With 3 completed, levels 0 to 2 look completed, level 3 is selected and 4 to 14 stay locked:
    // "CCCS" and eleven "n". With 15 the level to select would have index 15, one past the last
    // button.
    struct Case {
        int completed;
        bool istest;
        const char* looks;
        bool playShown;
    } cases[] = {
        {0, false, "Snnnnnnnnnnnnnn", true},
        {3, false, "CCCSnnnnnnnnnnn", true},
        {14, false, "CCCCCCCCCCCCCCS", true},
        // Everything completed: no button matches, nothing is selected.
        {15, false, "CCCCCCCCCCCCCCC", false},
        // The test switch unlocks up to level 29, which this screen doesn't have.
        {0, true, "CCCCCCCCCCCCCCC", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.completed << (c.istest ? " test" : ""));
        data->LevelsCompleted = c.completed;
        istest = c.istest;
        // A marker no case selects. It must survive when the screen opens without a selection.
        gm->LevelSelected = 99;
        Open("LevelSelection");
        EXPECT_TRUE(levels->MainPanel->activeSelf());
        EXPECT_EQ(levels->unlock, c.istest ? 29 : c.completed);
        EXPECT_EQ(Looks(), c.looks);
        EXPECT_EQ(levels->Selectedbtn->activeSelf(), c.playShown);
        EXPECT_EQ(gm->LevelSelected, c.playShown ? c.completed : 99);
    }
}

TEST_F(LevelSelectionTest, PressingAnUnlockedLevelSelectsItAndALockedOneSelectsNothing) {
    data->LevelsCompleted = 3;
    Open("LevelSelection");
    levels->LevelSelection(1);
    // Level 3 is unlocked but not yet completed, and still takes the completed look once another
    // level is selected.
    EXPECT_EQ(Looks(), "CSCCnnnnnnnnnnn");
    EXPECT_EQ(gm->LevelSelected, 1);

    // Pressing a locked level removes the selected look from level 1, yet the game manager keeps
    // level 1 and the play button stays, so Play would still start level 1.
    levels->LevelSelection(7);
    EXPECT_EQ(Looks(), "CCCCnnnnnnnnnnn");
    EXPECT_EQ(gm->LevelSelected, 1);
    EXPECT_TRUE(levels->Selectedbtn->activeSelf());
    // Start: background, then a click for the opening selection and one per press.
    EXPECT_EQ(SoundsOn("Music").size(), 3u);
}

TEST_F(LevelSelectionTest, PlayGoesToGameplayThroughLoadingAndBackGoesStraightToTeachers) {
    data->LevelsCompleted = 2;
    Open("LevelSelection");
    levels->Selected();
    EXPECT_TRUE(gm->ToGameplay);
    // Level 2 was selected by the screen itself on opening; no level was pressed.
    EXPECT_EQ(gm->LevelSelected, 2);
    engine.Frame(kFrame);
    EXPECT_EQ(LastOpened(), "Loading");

    // The "Loading" scene here is the fixture's empty one, which has no handler to clear the
    // request, so it is cleared by hand before the way back is checked.
    gm->ToGameplay = false;
    Open("LevelSelection");
    levels->Back();
    engine.Frame(kFrame);
    EXPECT_EQ(LastOpened(), "TeacherSelection");
    EXPECT_FALSE(gm->ToGameplay || gm->ToLevelSelection);
}

TEST_F(LevelSelectionTest, FewerButtonsThanLockPicturesIsReportedNotAnOverrun) {
    buttonCount = 4;
    data->LevelsCompleted = 10;
    Open("LevelSelection");
    EXPECT_EQ(Looks(), "CCCC");
    // Level 5 is within the ten completed, but it has no button, so its lock picture stays as the
    // scene had it.
    EXPECT_TRUE(levels->LevelLockimg[5]->activeSelf());
    // One line for the whole mismatch, not one for each missing button.
    EXPECT_EQ(ErrorLines(), 1);
}

}  // namespace
