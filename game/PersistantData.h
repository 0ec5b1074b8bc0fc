#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/GA.h"
#include "game/GameData.h"

// Loads the progress and the analytics milestones from the preferences store at start and
// writes them back as JSON text when asked and when the game quits.
class PersistantData : public bw::Component {
public:
    std::shared_ptr<GameData> GData;
    std::shared_ptr<GA> _GA;
    std::string gameDataString;
    std::string GAString;

    static bw::Ref<PersistantData> instance;

    // Preferences keys; stored text that can't be read is moved aside under the backup keys.
    static constexpr const char* kGameDataKey = "GameData";
    static constexpr const char* kGameAnalyticsKey = "GameAnalytics";
    static constexpr const char* kGameDataBackupKey = "GameData.unreadable";
    static constexpr const char* kGameAnalyticsBackupKey = "GameAnalytics.unreadable";

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    void SaveGameData();
    void SaveGameAnalyticsData();

    // Why nothing can be saved in this run (a few words for the player), empty when saves work.
    static std::string SavesRefused();

    template <class B>
    static void Describe(B& t) {
        t.field("GData", &PersistantData::GData);
        t.field("_GA", &PersistantData::_GA);
    }

private:
    void LoadGameData();
    void LoadGameAnalyticsData();
};
