#include "game/PersistantData.h"

#include "engine/core/JsonGuard.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"

using bw::Log;
using bw::PlayerPrefs;

bw::Ref<PersistantData> PersistantData::instance;

namespace {

// Reads one stored record. Returns true when `record` was filled from the store. Text that is
// not a readable record is kept under `backupKey` (so the next save can't lose it) and
// reported once; the caller then goes on as if nothing had been stored.
template <class R>
bool LoadRecord(const char* key, const char* backupKey, R& record) {
    std::string text = PlayerPrefs::GetString(key, "");
    if (text.empty()) return false;
    std::string why;
    nlohmann::json j = bw::ParseJsonSafely(text, why);
    if (!j.is_discarded() && R::FromJson(j, record, why)) return true;
    PlayerPrefs::SetString(backupKey, text);
    Log::Error(std::string("The stored ") + key + " can't be read (" + why + "); it was kept as " +
               backupKey + " and the game goes on from its starting values");
    return false;
}

}  // namespace

void PersistantData::Awake() {
    instance = this;
}

void PersistantData::Start() {
    LoadGameData();
    LoadGameAnalyticsData();
}

void PersistantData::OnApplicationQuit() {
    SaveGameData();
    SaveGameAnalyticsData();
}

void PersistantData::LoadGameData() {
    GameData& shared = bw::Deref(GData.get());
    // Loaded values go into a copy first: the stored Check is not taken over.
    GameData loaded = shared;
    if (!LoadRecord(kGameDataKey, kGameDataBackupKey, loaded)) {
        Log::Info("No GameData Found");
        return;
    }
    Log::Info("GameData loaded from the preferences store");
    shared.TotalCoins = loaded.TotalCoins;
    shared.LevelsCompleted = loaded.LevelsCompleted;
    shared.RemoveAds = loaded.RemoveAds;
    shared.FirstTime = loaded.FirstTime;
    shared.TeachersUnlock = loaded.TeachersUnlock;
    shared.TeacherNo = loaded.TeacherNo;
}

void PersistantData::LoadGameAnalyticsData() {
    GA& shared = bw::Deref(_GA.get());
    GA loaded = shared;
    if (!LoadRecord(kGameAnalyticsKey, kGameAnalyticsBackupKey, loaded)) {
        Log::Info("No GameAnalyticsData Found");
        return;
    }
    Log::Info("GameAnalyticsData loaded from the preferences store");
    shared = loaded;
}

void PersistantData::SaveGameData() {
    gameDataString = bw::Deref(GData.get()).ToJson();
    // A failed write already has the store's error line; it must not be followed by "saved".
    if (!PlayerPrefs::SetString(kGameDataKey, gameDataString)) {
        Log::Error("GameData was not saved: it is kept for this run only");
        return;
    }
    Log::Info("GameData saved in the preferences store: " + PlayerPrefs::GetString(kGameDataKey));
}

void PersistantData::SaveGameAnalyticsData() {
    GAString = bw::Deref(_GA.get()).ToJson();
    if (!PlayerPrefs::SetString(kGameAnalyticsKey, GAString)) {
        Log::Error("GameAnalyticsData was not saved: it is kept for this run only");
        return;
    }
    Log::Info("GameAnalyticsData saved in the preferences store: " +
              PlayerPrefs::GetString(kGameAnalyticsKey));
}

BW_REGISTER_COMPONENT(PersistantData)
