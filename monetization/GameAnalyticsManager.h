#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

struct GA;

namespace GameAnalyticsPelto {

// The game's only door to the analytics SDK: the first visit to each screen, once per
// installation (remembered in the shared GA record), and every level start, completion and
// failure. Survives scene loads.
class GameAnalyticsManager : public bw::Component {
public:
    static bw::Ref<GameAnalyticsManager> instance;

    // The shared milestones record that PersistantData loads and saves.
    std::shared_ptr<GA> _GA;
    // The level number being reported; 0 outside a level event.
    int LevelSelected = 0;
    // Report level numbers one above the game's level index.
    bool isLevelStartingFrom0 = false;

    void Awake() override;
    void Start() override;

    void GA_FirstLoading();
    void GA_MainMenu();
    void GA_LevelSelection();
    void GA_CharacterSelection();
    void GA_GarageSelection();
    void GA_ModeSelection();

    void GA_GamePlayStart();
    void GA_LevelComplete();
    void GA_LevelFail();

    int GetLevelNumber();

    template <class B>
    static void Describe(B& t) {
        t.field("_GA", &GameAnalyticsManager::_GA);
        t.field("isLevelStartingFrom0", &GameAnalyticsManager::isLevelStartingFrom0);
    }
};

}  // namespace GameAnalyticsPelto
