#pragma once
// The loading component of the saved records on an in-memory preferences store: what a
// launch does with whatever text it finds under "GameData" and "GameAnalytics".
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/JsonGuard.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/PersistantData.h"

namespace fuzzing {

inline void Check(bool ok) {
    if (!ok) std::abort();
}

class RecordHarness {
public:
    RecordHarness() {
        bw::Log::SetEcho(false);
        auto* object = engine_.CreateObject("PersistantData");
        data_ = object->AddComponent<PersistantData>();
        data_->GData = gameData_;
        data_->_GA = milestones_;
    }

    GameData& gameData() { return *gameData_; }
    GA& milestones() { return *milestones_; }

    // Stores `text` under `key` (the other key is left absent) and runs the launch's loading.
    void Load(const char* key, std::string_view text) {
        bw::PlayerPrefs::DeleteAll();
        bw::Log::ClearRecent();
        bw::PlayerPrefs::SetString(key, std::string(text));
        data_->Start();
        // Loading never rewrites what it found.
        Check(bw::PlayerPrefs::GetString(key) == text);
    }

    // The backup of unreadable text, if loading made one.
    static std::string Backup(const char* key) { return bw::PlayerPrefs::GetString(key, ""); }
    static bool HasBackup(const char* key) { return bw::PlayerPrefs::HasKey(key); }

private:
    bw::Engine engine_;
    std::shared_ptr<GameData> gameData_ = std::make_shared<GameData>();
    std::shared_ptr<GA> milestones_ = std::make_shared<GA>();
    PersistantData* data_ = nullptr;
};

// The text as the launch reads it: within the JSON limits, then the record's own reader.
template <class Record>
bool Decode(std::string_view text, Record& out) {
    std::string why;
    nlohmann::json j = bw::ParseJsonSafely(text, why);
    if (j.is_discarded()) return false;
    return Record::FromJson(j, out, why);
}

}  // namespace fuzzing
