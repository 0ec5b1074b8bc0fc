/*
 * Runs the teacher shop around Index, the teacher on show. Browse swaps the visible model and
 * SetUIAccordingToLevels redraws the card; FormFor decides the card's form from progress alone,
 * and checkdata then splits priced cards into buy or select by ownership. A purchase goes from
 * Buy, which opens the panel, to BuyItem, which pays, records ownership, redraws and saves.
 * SelectTeacher hands the choice to GameManager and changes the scene.
 */
#include "game/TeacherSelectionHandler.h"

#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "game/PersistantData.h"
#include "game/SoundManager.h"

namespace {

GameData& Data() {
    return bw::Deref(GameManager::instance->GData.get());
}

}  // namespace

// With 8 completed levels priced is 2, so teachers 0 to 2 are Priced and 3 is Locked. With none
// completed teacher 0 is Free and the others are Locked. Ownership plays no part here.
TeacherSelectionHandler::CardForm TeacherSelectionHandler::FormFor(int teacher,
                                                                   int levelsCompleted) {
    const int L = levelsCompleted;
    if (L <= 0) return teacher == 0 ? CardForm::Free : CardForm::Locked;
    // Highest teacher number that can be bought (or picked, once owned) at this progress.
    // At one or two completed levels only the first teacher, who is owned from the first run,
    // so that the player can always go on.
    int priced = L >= 15 ? 4 : L >= 11 ? 3 : L >= 7 ? 2 : L >= 3 ? 1 : 0;
    return teacher >= 0 && teacher <= priced ? CardForm::Priced : CardForm::Locked;
}

// Teacher 2 gives 7, and teacher 0 gives 1, since at 0 levels its card is Free rather than Priced.
// A number outside 0 to 4 matches at no level, so the search runs out and gives -1, which
// UnlockText turns into "Not for sale".
int TeacherSelectionHandler::UnlockLevel(int teacher) {
    // The ladder is the one truth: the first progress at which the card can be bought.
    for (int L = 1; L <= 1000; ++L)
        if (FormFor(teacher, L) == CardForm::Priced) return L;
    return -1;
}

std::string TeacherSelectionHandler::UnlockText(int teacher) {
    const int level = UnlockLevel(teacher);
    return level > 0 ? "Complete level " + std::to_string(level) : std::string("Not for sale");
}

void TeacherSelectionHandler::Start() {
    Index = 0;
    Coins->SetText(std::to_string(Data().TotalCoins));
    if (auto* s = SoundManager::instance.get()) s->GenericSoundsHandler();
    SetUIAccordingToLevels();
    GameManager& gm = *GameManager::instance;
    gm.CharacterSelectionStart();
    gm.CharacterSelectionGA();
}

void TeacherSelectionHandler::SetUnlockText() {
    Unlock->SetText(UnlockText(Index));
}

void TeacherSelectionHandler::SetUIAccordingToLevels() {
    // Index 0 is valid only when the list has an entry, so this test must come before the lookup
    // below.
    if (TeacherData.empty()) {
        bw::Log::Error("TeacherSelectionHandler has no teachers to show");
        return;
    }
    GameData& data = Data();
    const TeacherInfo& teacher = TeacherData[static_cast<size_t>(Index)];
    SetUnlockText();
    Price->SetText(std::to_string(teacher.Price));
    Name->SetText(teacher.Name);
    Coins->SetText(std::to_string(data.TotalCoins));
    const CardForm form = FormFor(Index, data.LevelsCompleted);
    if (bw::SceneObject* badge = LockBadge.get()) badge->SetActive(form == CardForm::Locked);
    if (bw::UIText* lock = LockText.get()) lock->SetText(UnlockText(Index));
    switch (form) {
        case CardForm::Free:
            Price->gameObject()->SetActive(false);
            BUY_BTN->SetActive(false);
            SELECT_BTN->SetActive(true);
            break;
        case CardForm::Priced:
            Price->gameObject()->SetActive(true);
            checkdata();
            break;
        case CardForm::Locked:
            BUY_BTN->SetActive(false);
            SELECT_BTN->SetActive(false);
            break;
    }
}

void TeacherSelectionHandler::checkdata() {
    bool owned = Data().IsTeacherOwned(Index);
    BUY_BTN->SetActive(!owned);
    SELECT_BTN->SetActive(owned);
}

void TeacherSelectionHandler::Browse(int step) {
    SoundManager::Click();
    if (TeacherData.empty()) return;
    const int n = static_cast<int>(TeacherData.size());
    TeacherData[static_cast<size_t>(Index)].Players->SetActive(false);
    // Adding n keeps the result from going negative: with 5 teachers, stepping back from 0 gives
    // (-1 % 5 + 5) % 5 = 4.
    Index = ((Index + step) % n + n) % n;
    TeacherData[static_cast<size_t>(Index)].Players->SetActive(true);
    SetUIAccordingToLevels();
}

void TeacherSelectionHandler::Next() {
    Browse(1);
}

void TeacherSelectionHandler::Previous() {
    Browse(-1);
}

void TeacherSelectionHandler::Selected() {
    SelectTeacher(Index);
}

void TeacherSelectionHandler::SelectTeacher(int index) {
    SoundManager::Click();
    GameManager& gm = *GameManager::instance;
    // Both fields are set before the scene change, so they are in place when the next scene
    // starts.
    gm.TeacherSelected = index;
    gm.ToLevelSelection = true;
    gm.ChangeScene("Loading");
}

void TeacherSelectionHandler::Buy() {
    // Clears the shortfall message that an earlier BuyItem may have left on the panel.
    if (bw::UIText* m = BuyMessage.get()) m->SetText("");
    BuyPanel->SetActive(true);
    SoundManager::Click();
}

void TeacherSelectionHandler::BuyItem() {
    SoundManager::Click();
    if (TeacherData.empty()) return;
    GameData& data = Data();
    const int price = TeacherData[static_cast<size_t>(Index)].Price;
    // With a price of 500 and 320 coins the message says 180 more are needed, and neither coins
    // nor ownership change.
    if (data.TotalCoins < price) {
        // The panel stays; it says what is missing instead of doing nothing.
        if (bw::UIText* m = BuyMessage.get())
            m->SetText("Not enough coins: " + std::to_string(price - data.TotalCoins) +
                       " more needed");
        return;
    }
    BuyPanel->SetActive(false);
    data.AddCoins(-int64_t{price});
    data.AddTeacher();
    GameManager::instance->CoinUpdater(false, data.TotalCoins, Coins);
    // Ownership has to be set before the redraw, because checkdata reads it to swap the buy button
    // for the select button. The save comes after coins and ownership have both changed.
    data.SetTeacherOwned(Index);
    SetUIAccordingToLevels();
    PersistantData::instance->SaveGameData();
    // The redraw turns the price on for a Priced card, so hiding it has to come after.
    Price->gameObject()->SetActive(false);
}

void TeacherSelectionHandler::NotBuyItem() {
    SoundManager::Click();
    BuyPanel->SetActive(false);
    BUY_BTN->SetActive(true);
}

void TeacherSelectionHandler::Unlock1() {
    if (Data().IsTeacherOwned(Index)) return;
    UnlockPanel->SetActive(true);
    SetUnlockText();
}

void TeacherSelectionHandler::Back() {
    SoundManager::Click();
    GameManager::instance->ChangeScene("ModeSelection");
}

void TeacherSelectionHandler::Back_btn() {
    Back();
}

BW_REGISTER_COMPONENT(TeacherSelectionHandler)
