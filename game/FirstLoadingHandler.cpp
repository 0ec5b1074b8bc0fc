/*
 * Runs the boot screen on three timers set together in Start: the first-run reset at 1 s, banners
 * and analytics at 3 s, the main menu at 10 s. The reset comes first, so the later steps see a
 * prepared record.
 */
#include "game/FirstLoadingHandler.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "game/GameManager.h"

namespace {

constexpr double kResetAt = 1.0;
constexpr double kAdsAt = 3.0;
constexpr double kMainMenuAt = 10.0;

}  // namespace

void FirstLoadingHandler::Start() {
    Invoke("WaitForGdata", kResetAt, [this] { WaitForGdata(); });
    Invoke("ChangeScene", kMainMenuAt, [this] { ChangeScene(); });
    Invoke("ShowNecessary", kAdsAt, [this] { ShowNecessary(); });
    // The tween's callbacks hold their own copy of this reference, so they don't reach through the
    // component.
    bw::Ref<bw::UIImage> bar = Filler;
    bw::Tween::Fill(
        bar, [bar] { return bar->fillAmount(); }, [bar](float v) { bar->SetFillAmount(v); }, 1.0f,
        static_cast<float>(kMainMenuAt));
}

void FirstLoadingHandler::WaitForGdata() {
    GameData& data = bw::Deref(Gdata.get());
    // FirstTime gates the whole reset and is cleared below, so a second call leaves the progress
    // alone.
    if (!data.FirstTime) return;
    data.TotalCoins = 0;
    data.LevelsCompleted = 0;
    data.TeacherNo = 1;
    data.RemoveAds = false;
    data.FirstTime = false;
    std::fill(data.TeachersUnlock.begin(), data.TeachersUnlock.end(), false);
    // The first teacher is owned from the start, even if the list came in empty.
    data.SetTeacherOwned(0);
}

void FirstLoadingHandler::ShowNecessary() {
    GameManager& gm = *GameManager::instance;
    gm.FirstLoadingStart();
    gm.FirstLoadingGA();
}

void FirstLoadingHandler::ChangeScene() {
    GameManager::instance->ChangeScene("MainMenu");
}

BW_REGISTER_COMPONENT(FirstLoadingHandler)
