/*
 * Turns a flag left on the game manager by the previous screen into a timed scene change. Start
 * clears the flag and starts the coroutine, which fills the bar while it waits.
 */
#include "game/LoadingHandler.h"

#include "engine/tween/Tween.h"
#include "game/GameManager.h"

namespace {

constexpr float kMenuDelay = 4.0f;
constexpr float kGameplayDelay = 2.0f;

}  // namespace

void LoadingHandler::Start() {
    GameManager& gm = *GameManager::instance;
    // The four flags are tested independently, so a caller must set just one: two would start two
    // competing scene changes.
    if (gm.ToModeSelection) {
        // Cleared now, or the next visit to this screen would repeat the request.
        gm.ToModeSelection = false;
        StartCoroutine(SwitchScene("ModeSelection", kMenuDelay));
    }
    if (gm.ToTeacherSelection) {
        gm.ToTeacherSelection = false;
        StartCoroutine(SwitchScene("TeacherSelection", kMenuDelay));
    }
    if (gm.ToLevelSelection) {
        gm.ToLevelSelection = false;
        StartCoroutine(SwitchScene("LevelSelection", kMenuDelay));
    }
    if (gm.ToGameplay) {
        gm.ToGameplay = false;
        StartCoroutine(SwitchScene("Gameplay", kGameplayDelay));
    }
    gm.LoadingStart();
}

// The name is taken by value so that the coroutine still owns it after the wait.
bw::Routine LoadingHandler::SwitchScene(std::string SceneName, float delay) {
    // A screen without its bar still moves on.
    bw::Ref<bw::UIImage> bar = Filler;
    if (bar)
        bw::Tween::Fill(
            bar, [bar] { return bar->fillAmount(); }, [bar](float v) { bar->SetFillAmount(v); },
            1.0f, delay);
    co_await bw::WaitForSeconds{delay};
    GameManager::instance->ChangeScene(SceneName);
}

BW_REGISTER_COMPONENT(LoadingHandler)
