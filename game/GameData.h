#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

// The player's saved progress: one shared instance for the whole run ("asset:GameData").
struct GameData {
    int32_t TotalCoins = 0;
    int32_t LevelsCompleted = 0;
    int32_t Check = 0;
    int32_t TeacherNo = 0;
    bool RemoveAds = false;
    bool FirstTime = false;
    std::vector<bool> TeachersUnlock;

    // The meaningful range of each counter: coins from none to the largest balance a 32-bit
    // number holds, levels completed up to the game's fifteen, one to five teachers owned.
    static constexpr int32_t kMaxLevelsCompleted = 15;
    static constexpr int32_t kMinTeacherNo = 1;
    static constexpr int32_t kMaxTeacherNo = 5;

    // Changes the balance by `delta` (negative to spend), stopping at the ends of its range
    // instead of wrapping.
    void AddCoins(int64_t delta);
    // Sets the levels completed, kept within their range.
    void SetLevelsCompleted(int64_t levels);
    // One more teacher owned, never past the range.
    void AddTeacher();
    // Brings every counter into its range. Returns what was out of range ("TotalCoins -5 -> 0,
    // ..."), empty when nothing was.
    std::string ClampToRanges();

    // Ownership by teacher number; a number past the end of the list reads as not owned.
    bool IsTeacherOwned(int index) const;
    // Marks a teacher owned, growing the list when an older save was shorter.
    void SetTeacherOwned(int index);

    // The stored text: members in field order, compact.
    std::string ToJson() const;
    // Reads stored text into `out`. Members that are present must all have their field's type
    // (otherwise false with the reason, and `out` is left alone); absent members and unknown
    // ones leave `out` as it was.
    static bool FromJson(const nlohmann::json& j, GameData& out, std::string& why);

    template <class B>
    static void Describe(B& t) {
        t.field("TotalCoins", &GameData::TotalCoins);
        t.field("LevelsCompleted", &GameData::LevelsCompleted);
        t.field("Check", &GameData::Check);
        t.field("TeacherNo", &GameData::TeacherNo);
        t.field("RemoveAds", &GameData::RemoveAds);
        t.field("FirstTime", &GameData::FirstTime);
        t.field("TeachersUnlock", &GameData::TeachersUnlock);
    }
};
