/*
 * Sends screen visits and level results to the analytics SDK through one manager that survives
 * scene loads. Each screen method hands Milestone its own flag in the shared record, and the event
 * goes out only while that flag is down. Level events have no flag: they go out on every call,
 * with a number worked out by GetLevelNumber.
 */
#include "monetization/GameAnalyticsManager.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "game/GA.h"
#include "game/GameManager.h"
#include "game/PersistantData.h"
#include "sdks/analytics/Analytics.h"

using analyticsdk::Analytics;
using analyticsdk::ProgressionStatus;

namespace GameAnalyticsPelto {

namespace {

// A screen reported once per installation: the flag goes up before the event is sent, and the
// record is saved after it.
void Milestone(GA* record, bool GA::*flag, const char* name) {
    // Without a record nothing is sent, since the visit could not be remembered.
    if (!record || record->*flag) return;
    record->*flag = true;
    Analytics::Progression(ProgressionStatus::Start, name);
    if (auto data = PersistantData::instance) data->SaveGameAnalyticsData();
}

// The three level events pass this first and the level text second, so they differ only in status
// and text.
constexpr const char* kModeName = "Mode Free";

}  // namespace

bw::Ref<GameAnalyticsManager> GameAnalyticsManager::instance;

void GameAnalyticsManager::Awake() {
    if (instance && instance.get() != this) {
        // The first scene opened again: the first manager stays in charge.
        bw::Destroy(gameObject());
        // Leaving here keeps instance pointing at the first manager.
        return;
    }
    instance = this;
    bw::DontDestroyOnLoad(gameObject());
}

void GameAnalyticsManager::Start() {
    Analytics::Initialize();
}

void GameAnalyticsManager::GA_FirstLoading() {
    Milestone(_GA.get(), &GA::FirstLoading, "First_Loading");
}

void GameAnalyticsManager::GA_MainMenu() {
    Milestone(_GA.get(), &GA::MainMenu, "Main_Menu");
}

void GameAnalyticsManager::GA_LevelSelection() {
    Milestone(_GA.get(), &GA::LevelSelection, "Level_Selection");
}

void GameAnalyticsManager::GA_CharacterSelection() {
    Milestone(_GA.get(), &GA::CharacterSelection, "Character_Selection");
}

void GameAnalyticsManager::GA_GarageSelection() {
    Milestone(_GA.get(), &GA::GarageSelection, "Garage_Selection");
}

void GameAnalyticsManager::GA_ModeSelection() {
    Milestone(_GA.get(), &GA::ModeSelection, "Mode_Selection");
}

void GameAnalyticsManager::GA_GamePlayStart() {
    // The field holds the number just while the event is built: index 2 with isLevelStartingFrom0
    // set gives "GameplayStartWithLevel3", and the field then returns to 0.
    LevelSelected = GetLevelNumber();
    Analytics::Progression(ProgressionStatus::Start, kModeName,
                           "GameplayStartWithLevel" + std::to_string(LevelSelected));
    LevelSelected = 0;
}

void GameAnalyticsManager::GA_LevelComplete() {
    LevelSelected = GetLevelNumber();
    Analytics::Progression(ProgressionStatus::Complete, kModeName,
                           "Level" + std::to_string(LevelSelected) + "Completed");
    LevelSelected = 0;
}

void GameAnalyticsManager::GA_LevelFail() {
    LevelSelected = GetLevelNumber();
    Analytics::Progression(ProgressionStatus::Fail, kModeName,
                           "Level" + std::to_string(LevelSelected) + "Failed");
    LevelSelected = 0;
}

int GameAnalyticsManager::GetLevelNumber() {
    auto gm = GameManager::instance;
    // With no GameManager the index counts as 0, so the result is 0, or 1 when
    // isLevelStartingFrom0 is set.
    int level = gm ? gm->LevelSelected : 0;
    return level + (isLevelStartingFrom0 ? 1 : 0);
}

}  // namespace GameAnalyticsPelto

BW_REGISTER_COMPONENT_AS(GameAnalyticsPelto::GameAnalyticsManager, "GameAnalyticsManager")
