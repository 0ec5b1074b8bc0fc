#pragma once
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/storage/PreferencesStore.h"

namespace bw {

// The game's preferences store for this run: in memory until the runner opens the data
// directory's database.
class PlayerPrefs : public EngineService {
public:
    explicit PlayerPrefs(Engine&) {}

    PreferencesStore& store() { return store_; }

    // Static facade used by game code. The setters say whether the value reached the file (an
    // in-memory store always succeeds).
    static bool HasKey(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static bool SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int fallback = 0);
    static bool SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static bool SetFloat(const std::string& key, float value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // What the store can do with its file this run, and why it refuses writes (empty when it
    // doesn't).
    static StoreState State();
    static std::string Problem();
    // Writes are durable as they happen; kept for callers that want to say so.
    static void Save() {}

    static PlayerPrefs& Get() { return Engine::Current().Service<PlayerPrefs>(); }

private:
    PreferencesStore store_;
};

}  // namespace bw
