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
