#include "game/PersistantData.h"

#include "engine/core/JsonGuard.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"

using bw::Log;
using bw::PlayerPrefs;

bw::Ref<PersistantData> PersistantData::instance;

namespace {

// How many unreadable texts of one record are kept aside: the first under the backup key, the
// later ones under "<backup key>.2" and on; once every place is taken, the last place holds the
// latest one, so the first copies are never lost.
constexpr int kBackups = 5;

std::string BackupKeyFor(const char* backupKey, int n) {
    return n == 1 ? std::string(backupKey) : std::string(backupKey) + "." + std::to_string(n);
}

// Keeps `text` aside and returns the key it is kept under.
std::string KeepAside(const char* backupKey, const std::string& text) {
    for (int n = 1; n <= kBackups; ++n) {
        std::string key = BackupKeyFor(backupKey, n);
        if (!PlayerPrefs::HasKey(key)) {
            PlayerPrefs::SetString(key, text);
            return key;
        }
        if (PlayerPrefs::GetString(key) == text) return key;  // kept already
    }
    std::string last = BackupKeyFor(backupKey, kBackups);
    PlayerPrefs::SetString(last, text);
    return last;
}

// Reads one stored record. Returns true when `record` was filled from the store. Text that is
// not a readable record is kept aside (so the next save can't lose it) and reported once; the
// caller then goes on as if nothing had been stored.
template <class R>
bool LoadRecord(const char* key, const char* backupKey, R& record) {
    std::string text = PlayerPrefs::GetString(key, "");
    if (text.empty()) return false;
    std::string why;
    nlohmann::json j = bw::ParseJsonSafely(text, why);
    if (!j.is_discarded() && R::FromJson(j, record, why)) return true;
    const std::string kept = KeepAside(backupKey, text);
    Log::Error(std::string("The stored ") + key + " can't be read (" + why + "); it was kept as " +
               kept + " and the game goes on from its starting values");
    return false;
}

// The store could not be read now (it is not empty): said once per record, instead of the
// "nothing stored" line.
bool Unreadable(const char* what) {
    if (PlayerPrefs::State() != bw::StoreState::Unreadable) return false;
    Log::Error(std::string(what) + " can't be read now (" + PlayerPrefs::Problem() +
               "): the game starts from its starting values and nothing is saved in this run");
    return true;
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
    if (Unreadable("GameData")) return;
    // Loaded values go into a copy first: the stored Check is not taken over. A stored record
    // is a returning player's, even when an older writer left FirstTime out.
    GameData loaded = shared;
    loaded.FirstTime = false;
    // In range before reading, so that what is out of range afterwards came from the store.
    loaded.ClampToRanges();
    if (!LoadRecord(kGameDataKey, kGameDataBackupKey, loaded)) {
        Log::Info("No GameData Found");
        return;
    }
    Log::Info("GameData loaded from the preferences store");
    if (std::string fixed = loaded.ClampToRanges(); !fixed.empty())
        Log::Error("The stored GameData held values out of range, brought into range: " + fixed);
    shared.TotalCoins = loaded.TotalCoins;
    shared.LevelsCompleted = loaded.LevelsCompleted;
    shared.RemoveAds = loaded.RemoveAds;
    shared.FirstTime = loaded.FirstTime;
    shared.TeachersUnlock = loaded.TeachersUnlock;
    shared.TeacherNo = loaded.TeacherNo;
}

void PersistantData::LoadGameAnalyticsData() {
    GA& shared = bw::Deref(_GA.get());
    if (Unreadable("GameAnalyticsData")) return;
    GA loaded = shared;
    if (!LoadRecord(kGameAnalyticsKey, kGameAnalyticsBackupKey, loaded)) {
        Log::Info("No GameAnalyticsData Found");
        return;
    }
    Log::Info("GameAnalyticsData loaded from the preferences store");
    shared = loaded;
}

std::string PersistantData::SavesRefused() {
    return PlayerPrefs::State() == bw::StoreState::ReadOnly ||
                   PlayerPrefs::State() == bw::StoreState::Unreadable
               ? PlayerPrefs::Problem()
               : std::string();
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
