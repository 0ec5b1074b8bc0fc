#pragma once
// The loading component of the saved records on an in-memory preferences store: what a
// launch does with whatever text it finds under "GameData" and "GameAnalytics".
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/PersistantData.h"
#include "tests/support/FuzzInput.h"

namespace fuzzing {

// The text as the launch reads it: within the JSON limits, then the record's own reader.
template <class Record>
bool Decode(std::string_view text, Record& out) {
    nlohmann::json j = ParseWithin(text, bw::JsonLimits{});
    if (j.is_discarded()) return false;
    std::string why;
    return Record::FromJson(j, out, why);
}

// One stored record as the launch meets it.
template <class Record>
struct StoredRecord {
    const char* key;        // where the launch reads it
    const char* backupKey;  // where unreadable text is kept aside
    Record assets;          // what the shipped asset holds before loading
    Record readBackInto;    // what the saved text is read back into
    bool (*same)(const Record&, const Record&);
    // What loading keeps of a readable record: all of it, unless a field is never taken over.
    Record (*taken)(Record decoded) = [](Record decoded) { return decoded; };
};

class RecordHarness {
public:
    RecordHarness() {
        bw::Log::SetEcho(false);
        auto* object = engine_.CreateObject("PersistantData");
        data_ = object->AddComponent<PersistantData>();
        data_->GData = gameData_;
        data_->_GA = milestones_;
    }

    // Stores `text` under the record's key (the other key is left absent), runs the launch's
    // loading on the asset values and checks what it did: readable text is taken in, unreadable
    // text leaves the asset values and is kept aside whole so the next save can't lose it, the
    // stored text is never rewritten, and what is saved reads back as the same record.
    template <class Record>
    void CheckLoad(std::string_view text, const StoredRecord<Record>& r) {
        Record decoded = r.assets;
        const bool readable = Decode(text, decoded);

        Held<Record>() = r.assets;
        bw::PlayerPrefs::DeleteAll();
        bw::Log::ClearRecent();
        bw::PlayerPrefs::SetString(r.key, std::string(text));
        data_->Start();
        Check(bw::PlayerPrefs::GetString(r.key) == text);  // never rewritten
        Check(r.same(Held<Record>(), readable ? r.taken(decoded) : r.assets));

        const bool keptAside = !text.empty() && !readable;
        Check(bw::PlayerPrefs::HasKey(r.backupKey) == keptAside);
        if (keptAside) Check(bw::PlayerPrefs::GetString(r.backupKey, "") == text);

        if (readable) {
            Record again = r.readBackInto;
            Check(Decode(decoded.ToJson(), again));
            Check(r.same(again, decoded));
        }
    }

private:
    template <class Record>
    Record& Held() {
        if constexpr (std::is_same_v<Record, GameData>)
            return *gameData_;
        else
            return *milestones_;
    }

    bw::Engine engine_;
    std::shared_ptr<GameData> gameData_ = std::make_shared<GameData>();
    std::shared_ptr<GA> milestones_ = std::make_shared<GA>();
    PersistantData* data_ = nullptr;
};

}  // namespace fuzzing
