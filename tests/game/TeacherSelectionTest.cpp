/*
 * Exercises the teacher shop: browsing, locks by progress, buying with coins, and leaving for the
 * next or previous screen. The fixture builds a scene with five teachers and wires every panel,
 * button and text into TeacherSelectionHandler. Tests set coins, completed levels and ownership in
 * the shared data before opening the scene, then browse to a teacher and press buttons by calling
 * methods. Results are read from three places: the visible card, the data record and the stored
 * preferences, since a purchase has to change all of them together.
 */
#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "game/MenuFixture.h"
#include "game/TeacherSelectionHandler.h"

using gametest::MenuFixture;

namespace {

struct TeacherSelectionTest : MenuFixture {
    TeacherSelectionHandler* ts = nullptr;
    // Indexed by teacher. Tests refer to these numbers, for example 500 coins less 300 for teacher
    // 1 leaves 200.
    std::vector<int> prices = {0, 300, 1000, 1500, 2000};

    void SetUp() override {
        MenuFixture::SetUp();
        Scene("TeacherSelection", [this](bw::Scene& s) {
            ts = s.CreateObject("Handlers")->AddComponent<TeacherSelectionHandler>();
            auto* stage = s.CreateObject("Stage");
            for (size_t i = 0; i < prices.size(); ++i) {
                auto* model = s.CreateObject("Teacher" + std::to_string(i), stage);
                // One model is visible at the start, matching index 0, where browsing begins.
                model->InitActive(i == 0);
                ts->TeacherData.push_back({model, prices[i], "Teacher " + std::to_string(i)});
            }
            auto* canvas = s.CreateObject("Canvas");
            // Creates an object under the canvas that is inactive from the start, for panels and
            // the badge that appear on demand.
            auto hidden = [&](const char* name) {
                auto* o = s.CreateObject(name, canvas);
                o->InitActive(false);
                return o;
            };
            ts->SELECT_BTN = s.CreateObject("Select", canvas);
            ts->BUY_BTN = s.CreateObject("Buy", canvas);
            ts->UnlockPanel = hidden("UnlockPanel");
            ts->BuyPanel = hidden("BuyPanel");
            ts->Coins = s.CreateObject("Coins", canvas)->AddComponent<bw::UIText>();
            ts->Price = s.CreateObject("Price", canvas)->AddComponent<bw::UIText>();
            ts->Name = s.CreateObject("Name", canvas)->AddComponent<bw::UIText>();
            ts->Unlock = s.CreateObject("Unlock", canvas)->AddComponent<bw::UIText>();
            ts->LockBadge = hidden("LockBadge");
            // A child of the badge, so the text appears and disappears with it; the message below
            // hangs on BuyPanel in the same way.
            ts->LockText =
                s.CreateObject("LockText", ts->LockBadge.get())->AddComponent<bw::UIText>();
            ts->BuyMessage =
                s.CreateObject("Message", ts->BuyPanel.get())->AddComponent<bw::UIText>();
        });
    }
    // Steps forward until the index matches. Next wraps from the last teacher to the first, so any
    // index from 0 to 4 is reached from anywhere; another number would keep the loop going for
    // ever.
    void ShowTeacher(int index) {
        while (ts->index() != index)
            ts->Next();
    }
    // "P" price shown, "B" buy button, "S" select button, "L" lock badge; "-" for each one
    // hidden.
    std::string Card() const {
        std::string out;
        out += ts->Price->gameObject()->activeSelf() ? 'P' : '-';
        out += ts->BUY_BTN->activeSelf() ? 'B' : '-';
        out += ts->SELECT_BTN->activeSelf() ? 'S' : '-';
        out += ts->LockBadge->activeSelf() ? 'L' : '-';
        return out;
    }
};

// Progress decides which cards can be bought; ownership decides buy or select. At one or two
// completed levels the first teacher stays selectable, so the player is never stuck.
TEST_F(TeacherSelectionTest, TheCardOfEachTeacherFollowsProgressAndOwnership) {
    // The table steps to both sides of the thresholds 3, 7, 11 and 15, where teachers 1 to 4 come
    // on sale. At 6 levels teacher 2 is locked, at 7 it opens. The row with 40 shows that progress
    // past the last threshold changes nothing.
    struct Case {
        int completed;
        const char* cards[5];  // teachers 0 to 4, with teacher 0 and 2 owned
    } cases[] = {
        {0, {"--S-", ".--L", ".--L", ".--L", ".--L"}},
        {1, {"P-S-", ".--L", ".--L", ".--L", ".--L"}},
        {2, {"P-S-", ".--L", ".--L", ".--L", ".--L"}},
        {3, {"P-S-", "PB--", ".--L", ".--L", ".--L"}},
        {6, {"P-S-", "PB--", ".--L", ".--L", ".--L"}},
        {7, {"P-S-", "PB--", "P-S-", ".--L", ".--L"}},
        {10, {"P-S-", "PB--", "P-S-", ".--L", ".--L"}},
        {11, {"P-S-", "PB--", "P-S-", "PB--", ".--L"}},
        {14, {"P-S-", "PB--", "P-S-", "PB--", ".--L"}},
        {15, {"P-S-", "PB--", "P-S-", "PB--", "PB--"}},
        {40, {"P-S-", "PB--", "P-S-", "PB--", "PB--"}},
    };
    // The level whose completion puts each card on sale, as the level buttons number them.
    const char* unlocks[5] = {"Complete level 1", "Complete level 3", "Complete level 7",
                              "Complete level 11", "Complete level 15"};
    // Teacher 2 is owned from the start, yet its card stays locked until 7 levels: progress is
    // looked at before ownership. Teachers 1 and 3 aren't owned and get the buy button once they
    // are reached.
    data->TeachersUnlock = {true, false, true, false, false};
    for (const auto& c : cases) {
        // Set before the scene is opened again, so that the screen starts with the new progress.
        data->LevelsCompleted = c.completed;
        Open("TeacherSelection");
        for (int t = 0; t < 5; ++t) {
            SCOPED_TRACE(testing::Message() << c.completed << " levels, teacher " << t);
            ShowTeacher(t);
            // With want ".--L", a card read as "P--L" has its first character replaced by '.', so
            // both forms of a locked card match.
            std::string want = c.cards[t];
            std::string got = Card();
            // '.' is "as the screen left it" (a locked card keeps the price as it was).
            for (size_t k = 0; k < 4; ++k)
                if (want[k] == '.') got[k] = '.';
            EXPECT_EQ(got, want);
            EXPECT_EQ(ts->Name->text(), "Teacher " + std::to_string(t));
            // The texts are compared on every card, locked ones and those with a hidden price
            // included, so they must be filled in even when not shown.
            EXPECT_EQ(ts->Price->text(), std::to_string(prices[t]));
            EXPECT_EQ(ts->Unlock->text(), unlocks[t]);
            EXPECT_EQ(ts->LockText->text(), unlocks[t]);
        }
    }
}

TEST_F(TeacherSelectionTest, BrowsingWrapsAroundAndShowsOneModelAtATime) {
    Open("TeacherSelection");
    // One character per teacher in index order, '#' for a visible model. A second '#' would mean
    // that the previous model wasn't hidden.
    auto shown = [&] {
        std::string out;
        for (const auto& t : ts->TeacherData)
            out += t.Players->activeSelf() ? '#' : '.';
        return out;
    };
    EXPECT_EQ(ts->index(), 0);
    // Going back from index 0 wraps to the last teacher, 4, and Next from there returns to 0.
    ts->Previous();
    EXPECT_EQ(ts->index(), 4);
    EXPECT_EQ(shown(), "....#");
    ts->Next();
    EXPECT_EQ(ts->index(), 0);
    EXPECT_EQ(shown(), "#....");
    ts->Next();
    EXPECT_EQ(shown(), ".#...");
}

TEST_F(TeacherSelectionTest, APurchaseCountsTheCoinsDownOwnsTheTeacherAndSaves) {
    // 500 coins pay the price of 300 and leave 200. Three completed levels are exactly enough to
    // put teacher 1 on sale.
    data->TotalCoins = 500;
    data->LevelsCompleted = 3;
    Open("TeacherSelection");
    ShowTeacher(1);
    EXPECT_EQ(Card(), "PB--");
    ts->Buy();
    EXPECT_TRUE(ts->BuyPanel->activeSelf());
    // The record is charged, extended and saved within this call; the coin text alone takes time,
    // as the steps below show.
    ts->BuyItem();

    EXPECT_FALSE(ts->BuyPanel->activeSelf());
    EXPECT_EQ(data->TotalCoins, 200);
    EXPECT_EQ(data->TeacherNo, 2);
    EXPECT_EQ(data->TeachersUnlock, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(Card(), "--S-");
    // Comparing with the current record proves that the save came after all the changes and not
    // between them.
    EXPECT_EQ(bw::PlayerPrefs::GetString("GameData"), data->ToJson());

    // The text counts down from the old balance.
    engine.Frame(kFrame);
    // One frame in, the text has hardly left 500 although the balance is already 200.
    EXPECT_GE(std::stoi(ts->Coins->text()), 490);
    Step(1.5);
    // Half-way the text must lie strictly between the two balances; after another 1.5 seconds it
    // rests on exactly 200.
    int mid = std::stoi(ts->Coins->text());
    EXPECT_GT(mid, 200);
    EXPECT_LT(mid, 500);
    Step(1.5);
    EXPECT_EQ(ts->Coins->text(), "200");
}

// Counters at the top of their ranges stay in range through a purchase.
TEST_F(TeacherSelectionTest, APurchaseKeepsTheCountersInRange) {
    data->TotalCoins = 2147483647;
    data->LevelsCompleted = 15;
    // Already at the top, so the purchase must leave it at 5 while the coins drop by 300 to
    // 2147483347.
    data->TeacherNo = 5;
    Open("TeacherSelection");
    ShowTeacher(1);
    ts->Buy();
    ts->BuyItem();
    EXPECT_EQ(data->TeacherNo, 5);
    EXPECT_EQ(data->TotalCoins, 2147483647 - ts->TeacherData[1].Price);
    EXPECT_TRUE(data->IsTeacherOwned(1));
}

TEST_F(TeacherSelectionTest, WithoutEnoughCoinsNothingChangesAndThePanelStaysOpen) {
    data->TotalCoins = 200;
    data->LevelsCompleted = 3;
    Open("TeacherSelection");
    ShowTeacher(1);
    ts->Buy();
    // Taken after Buy, so the comparison covers what BuyItem does and nothing that opening the
    // panel did.
    std::string before = data->ToJson();
    EXPECT_EQ(ts->BuyMessage->text(), "");
    ts->BuyItem();
    EXPECT_EQ(data->ToJson(), before);
    EXPECT_TRUE(ts->BuyPanel->activeSelf());
    // The price is 300 and the balance 200, so the message names the missing 100.
    EXPECT_EQ(ts->BuyMessage->text(), "Not enough coins: 100 more needed");
    // A refused purchase doesn't save either: the key was never written.
    EXPECT_FALSE(bw::PlayerPrefs::HasKey("GameData"));
    ts->NotBuyItem();
    EXPECT_FALSE(ts->BuyPanel->activeSelf());
    // After the refusal and the closing of the panel the teacher is still for sale.
    EXPECT_TRUE(ts->BUY_BTN->activeSelf());
}

// An older save with fewer teachers: the missing ones read as not owned, and buying one grows
// the list instead of writing past its end.
TEST_F(TeacherSelectionTest, AShortOwnershipListReadsAsNotOwnedAndAPurchaseExtendsIt) {
    // Teachers 2 to 4 have no entry at all. With 15 levels completed teacher 4 is on sale, and
    // 5000 coins cover its price of 2000.
    data->TeachersUnlock = {true, true};
    data->TotalCoins = 5000;
    data->LevelsCompleted = 15;
    Open("TeacherSelection");
    ShowTeacher(4);
    EXPECT_EQ(Card(), "PB--");
    ts->BuyItem();
    // The list grows to five entries; those skipped on the way are false, and the two that were
    // owned stay so.
    EXPECT_EQ(data->TeachersUnlock, (std::vector<bool>{true, true, false, false, true}));
    EXPECT_EQ(Card(), "--S-");
}

TEST_F(TeacherSelectionTest, UnlockInfoNamesTheLevelForATeacherNotOwned) {
    Open("TeacherSelection");
    // At the first teacher the call opens no panel.
    ts->Unlock1();
    EXPECT_FALSE(ts->UnlockPanel->activeSelf());
    ShowTeacher(3);
    // Emptied so that the text found afterwards must have been written by Unlock1 and not left
    // over from browsing.
    ts->Unlock->SetText("");
    ts->Unlock1();
    EXPECT_TRUE(ts->UnlockPanel->activeSelf());
    EXPECT_EQ(ts->Unlock->text(), "Complete level 11");
}

TEST_F(TeacherSelectionTest, ChoosingGoesToLevelSelectionAndBackToModeSelection) {
    // Seven levels and ownership together make teacher 2 selectable.
    data->LevelsCompleted = 7;
    data->TeachersUnlock = {true, false, true, false, false};
    Open("TeacherSelection");
    ShowTeacher(2);
    ts->Selected();
    // The chosen teacher is recorded next to the request flag, and the next frame moves on through
    // the loading screen.
    EXPECT_EQ(gm->TeacherSelected, 2);
    EXPECT_TRUE(gm->ToLevelSelection);
    engine.Frame(kFrame);
    EXPECT_EQ(LastOpened(), "Loading");

    gm->ToLevelSelection = false;
    Open("TeacherSelection");
    // Chooses by the index passed in, without browsing there first.
    ts->SelectTeacher(0);
    EXPECT_EQ(gm->TeacherSelected, 0);
    // SelectTeacher has raised the request again; it is dropped so that the next frame acts on
    // Back_btn alone.
    gm->ToLevelSelection = false;
    ts->Back_btn();
    engine.Frame(kFrame);
    // Going back opens ModeSelection itself and not Loading, in contrast to going forward.
    EXPECT_EQ(LastOpened(), "ModeSelection");
}

}  // namespace
