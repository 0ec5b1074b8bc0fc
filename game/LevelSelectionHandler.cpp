/*
 * Opens the level buttons up to the player's progress and records the choice in the game manager.
 * Start works out the highest open index and selects it; later presses go through LevelSelection
 * again. Selected then leaves for the loading screen, which reads the request flag set here.
 */
#include "game/LevelSelectionHandler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UIImage.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"

namespace {

// Compared with indexes that count from 0, so 29 opens the first 30 buttons.
constexpr int kTestUnlock = 29;

void SetButtonSprite(const bw::Ref<bw::SceneObject>& button, std::shared_ptr<bw::Sprite> sprite) {
    bw::Deref(button->GetComponent<bw::UIImage>()).SetSprite(std::move(sprite));
}

}  // namespace

void LevelSelectionHandler::Start() {
    if (auto* s = SoundManager::instance.get()) s->GenericSoundsHandler();
    MainPanel->SetActive(true);
    GameManager& gm = *GameManager::instance;
    if (Levelbuttons.size() < LevelLockimg.size())
        bw::Log::Error("LevelSelectionHandler has " + std::to_string(LevelLockimg.size()) +
                       " lock pictures but only " + std::to_string(Levelbuttons.size()) +
                       " level buttons; the levels past the last button can't be chosen");
    // Must be set before LevelSelection runs, because that compares each button with it.
    unlock = istest ? kTestUnlock : bw::Deref(gm.GData.get()).LevelsCompleted;
    LevelSelection(unlock);
    gm.LevelSelectionStart();
    gm.LevelSelectionGA();
}

void LevelSelectionHandler::LevelSelection(int index) {
    SoundManager::Click();
    // The lock pictures say how many levels the screen handles; a level without a button
    // (a scene with fewer buttons than pictures) keeps its lock.
    size_t levels = std::min(LevelLockimg.size(), Levelbuttons.size());
    // Repaints every open button, which also clears the previous highlight. With unlock 3 and
    // index 1, buttons 0 to 3 get Completed, then button 1 gets Selection. An index above unlock
    // selects nothing and leaves LevelSelected as it was.
    for (size_t n = 0; n < levels; ++n) {
        int i = static_cast<int>(n);
        if (i > unlock) continue;
        SetButtonSprite(Levelbuttons[n], Completed);
        LevelLockimg[n]->SetActive(false);
        if (i == index) {
            GameManager::instance->LevelSelected = index;
            SetButtonSprite(Levelbuttons[n], Selection);
            Selectedbtn->SetActive(true);
        }
    }
}

void LevelSelectionHandler::Selected() {
    SoundManager::Click();
    GameManager& gm = *GameManager::instance;
    // Set before the scene change, since LoadingHandler reads it in its Start.
    gm.ToGameplay = true;
    gm.ChangeScene("Loading");
    gm.LevelBtnAd();
}

void LevelSelectionHandler::Back() {
    SoundManager::Click();
    GameManager::instance->ChangeScene("TeacherSelection");
}

BW_REGISTER_COMPONENT(LevelSelectionHandler)
