/*
 * Drives the gameplay screen: pause and scene buttons, the level end and the mini-game panels.
 * OnLevelComplete passes its levelEnded_ guard once and starts LevelEnd, which waits, shows the
 * panel, pays the reward and then notifies GameManager. The cash machine keeps the typed code in
 * the display text itself: EnterCode appends to it and submit compares it. A right code or a
 * fingerprint leads, after a delay, to CheckLevelComplete, which hands the panel to
 * GameplayHandler as a checkpoint.
 */
#include "game/UIManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/DesignerArray.h"
#include "game/GameManager.h"
#include "game/GameplayHandler.h"
#include "game/SoundManager.h"

bw::Ref<UIManager> UIManager::instance;

namespace {

constexpr double kCompletePanelDelay = 1.0;
constexpr double kATMSuccessDelay = 5.0;
constexpr int kLastLevel = 14;

struct QuizRow {
    const char* question;
    const char* answers[4];
};
// The right answer always stands in slot 1.
constexpr QuizRow kQuiz[] = {
    {"6+4=?", {"9", "10", "5", "8"}},
    {"1+4=?", {"9", "5", "2", "8"}},
    {"1+1=?", {"5", "2", "4", "8"}},
    {"5+3=?", {"7", "8", "9", "10"}},
};

// Which material of each teacher's body carries the dress.
constexpr int kDressSlot[] = {3, 1, 2, 1, 2};

}  // namespace

void UIManager::Awake() {
    // The newest instance wins: one left from before is destroyed, and the identity test keeps
    // this object from destroying itself.
    if (instance && instance.get() != this) bw::Destroy(instance.get());
    instance = this;
}

void UIManager::Start() {
    if (auto* s = SoundManager::instance.get()) {
        s->GenericSoundsHandler();
        s->GenericSound->setLoop(true);
    }
}

// ---------------------------------------------------------------- gameplay buttons

void UIManager::Pause_btn() {
    SoundManager::Click();
    bw::Log::DebugError("Pause Panel");
    PausePanel->SetActive(true);
    GameManager& gm = *GameManager::instance;
    gm.PauseBtnAd();
    gm.PausePanelAds(true);
}

// A return to the foreground (paused is false) changes nothing, so the panel stays until the
// player resumes. Unlike Pause_btn, this path plays no click, makes no PauseBtnAd call and copes
// with a missing GameManager.
void UIManager::OnApplicationPause(bool paused) {
    if (!paused || !PausePanel || PausePanel->activeSelf()) return;
    // Only while the player is at the controls: not over a task, a cut scene or a level's end.
    if (!ControllerPanel || !ControllerPanel->activeInHierarchy()) return;
    if (CompletePanel && CompletePanel->activeSelf()) return;
    bw::Log::Info("Pause Panel (sent to the background)");
    PausePanel->SetActive(true);
    if (GameManager::instance) GameManager::instance->PausePanelAds(true);
}

void UIManager::Resume_btn() {
    SoundManager::Click();
    bw::Time::setTimeScale(1.0f);
    PausePanel->SetActive(false);
    GameManager::instance->GamePlayStart();
}

void UIManager::Home_btn() {
    SoundManager::Click();
    // The time scale is set through a static call and not per scene, so it goes back to 1 before
    // the next scene is loaded.
    bw::Time::setTimeScale(1.0f);
    bw::LoadScene("MainMenu");
    GameManager::instance->HomeBtnAd();
}

void UIManager::Restart_btn() {
    SoundManager::Click();
    bw::Time::setTimeScale(1.0f);
    bw::LoadScene("Gameplay");
}

void UIManager::Next_btn() {
    SoundManager::Click();
    GameManager& gm = *GameManager::instance;
    bw::Log::DebugError(std::to_string(gm.LevelSelected));
    // Every level runs in the same scene, so moving on means raising LevelSelected before the
    // reload. LevelEnd hides the Next object at kLastLevel.
    gm.LevelSelected += 1;
    bw::LoadScene("Gameplay");
}

void UIManager::ControlsActive() {
    SoundManager::Click();
    ObjectivePanel->SetActive(false);
    GameplayHandler& gh = *GameplayHandler::instance;
    gh.StartCoroutine(gh.DrawFootPrints());
    ControllerPanel->SetActive(true);
}

// ---------------------------------------------------------------- level end

void UIManager::OnLevelComplete() {
    if (levelEnded_) return;
    Levels* level = GameplayHandler::instance->ChosenLevel();
    if (!level) return;
    // Set only once a level has been found, so a call made while none is chosen does not use up
    // the single ending.
    levelEnded_ = true;
    GameData& data = bw::Deref(GameManager::instance->GData.get());
    LevelScore->SetText(std::to_string(level->Reward));
    // This is the total before the reward; LevelEnd pays and writes the text again.
    TotleScore->SetText(std::to_string(data.TotalCoins));
    StartCoroutine(LevelEnd(level->Reward));
}

// The reward is a by-value parameter, so it lives in the coroutine frame and survives the wait.
bw::Routine UIManager::LevelEnd(int reward) {
    if (GameManager::instance->LevelSelected == kLastLevel) Next->SetActive(false);
    if (auto* s = SoundManager::instance.get()) s->LevelFinish();
    co_await bw::WaitForSeconds{kCompletePanelDelay};

    CompletePanel->SetActive(true);
    // The manager and its data are looked up after the wait instead of being held as references
    // across it.
    GameManager& gm = *GameManager::instance;
    GameData& data = bw::Deref(gm.GData.get());
    // Paid before the text is refreshed, so that the panel shows the total with the reward in it.
    data.AddCoins(reward);
    TotleScore->SetText(std::to_string(data.TotalCoins));
    SoundManager::Play(SoundManager::Cue::Coin);
    gm.LevelComplete();
    gm.LevelCompletePanelAds();
    gm.LevelCompleteAd();
    gm.LevelCompleteGA();
}

// ---------------------------------------------------------------- dress choice

void UIManager::DressSelectionPlayer(int index) {
    SoundManager::Click();
    DressSelection->SetActive(false);
    int teacher = GameManager::instance->TeacherSelected;
    if (teacher >= 0 && teacher < static_cast<int>(std::size(kDressSlot))) {
        auto* body = DesignerArray::At(render, teacher, "UIManager.render");
        auto* dress = DesignerArray::At(Dresses, index, "UIManager.Dresses");
        if (body && dress) (*body)->SetMainTexture(kDressSlot[teacher], *dress);
    }
    bw::Log::Info(std::to_string(index));
    particals->SetActive(true);
    ControllerPanel->SetActive(true);
    DressSelection->SetActive(false);
}

// ---------------------------------------------------------------- quiz labels

void UIManager::Quiz(int index) {
    // Questions count from 1: index 2 reads row 1 and shows "1+4=?". A number outside 1 to 4
    // leaves the labels as they were.
    if (index < 1 || index > static_cast<int>(std::size(kQuiz))) return;
    const QuizRow& row = kQuiz[index - 1];
    QuizText->SetText(row.question);
    for (int slot = 0; slot < 4; ++slot)
        if (auto* label = DesignerArray::At(ButtonsTexts, slot, "UIManager.ButtonsTexts"))
            (*label)->SetText(row.answers[slot]);
}

void UIManager::ButtonredWrong(int iindex) {
    SoundManager::Click();
    SoundManager::Play(SoundManager::Cue::Wrong);
    if (auto* button = DesignerArray::At(ButtonRed, iindex, "UIManager.ButtonRed"))
        bw::Deref((*button)->GetComponent<bw::UIImage>()).SetColor({1.0f, 0.0f, 0.0f, 1.0f});
}

// ---------------------------------------------------------------- cash machine

void UIManager::ShowHint(int index) {
    if (auto* hint = DesignerArray::At(Handgesture, index, "UIManager.Handgesture"))
        (*hint)->gameObject()->SetActive(true);
}

void UIManager::EnterCode(int index) {
    SoundManager::Click();
    bw::UIText& display = *ATMCode;
    std::string shown = display.text() + std::to_string(index);
    display.SetText(shown);
    // All hints go off first, so at most the one for the next key is on afterwards.
    for (auto& hint : Handgesture)
        if (bw::UIImage* image = hint.get()) image->gameObject()->SetActive(false);
    const std::string code = kATMCode;
    // Compares the entry with each shorter prefix of the code. After two right digits the
    // two-digit prefix matches and hint 2 points at the third key. The full code is left out
    // because no key remains to be pressed, and a wrong entry matches no prefix and gets no hint.
    for (size_t digits = 1; digits < code.size(); ++digits)
        if (shown == code.substr(0, digits)) ShowHint(static_cast<int>(digits));
}

void UIManager::Clear() {
    SoundManager::Click();
    ATMCode->SetText("");
}

void UIManager::submit() {
    SoundManager::Click();
    bw::UIText& display = *ATMCode;
    if (display.text() == kATMCode) {
        display.SetText("CORRECT");
        SoundManager::Play(SoundManager::Cue::Correct);
        // The delay keeps the verdict on screen for kATMSuccessDelay seconds before the panel
        // closes.
        Invoke("CheckLevelComplete", kATMSuccessDelay, [this] { CheckLevelComplete(); });
    } else {
        display.SetText("INVALID PASSWORD");
        SoundManager::Play(SoundManager::Cue::Wrong);
    }
}

// Needs no typed code: it writes the same verdict as submit does for a right code and takes the
// same delayed route to CheckLevelComplete.
void UIManager::FingerPrint() {
    SoundManager::Click();
    Fingerprnt->gameObject()->SetActive(true);
    ATMCode->SetText("CORRECT");
    SoundManager::Play(SoundManager::Cue::Correct);
    Invoke("CheckLevelComplete", kATMSuccessDelay, [this] { CheckLevelComplete(); });
}

void UIManager::CheckLevelComplete() {
    // The panel is only deactivated, so the reference can still be passed on as the place the
    // checkpoint comes from.
    bw::SceneObject& panel = *ATMPassword;
    panel.SetActive(false);
    GameplayHandler::instance->CheckpointFrom(panel);
}

BW_REGISTER_COMPONENT(UIManager)
