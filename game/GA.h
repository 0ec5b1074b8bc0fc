#pragma once
#include <nlohmann/json.hpp>
#include <string>

// The analytics milestones already reported, once per installation ("asset:GA").
struct GA {
    bool FirstLoading = false;
    bool MainMenu = false;
    bool LevelSelection = false;
    bool CharacterSelection = false;
    bool GarageSelection = false;
    bool ModeSelection = false;

    // The stored text: members in field order, compact.
    std::string ToJson() const;
    // Same rules as GameData::FromJson.
    static bool FromJson(const nlohmann::json& j, GA& out, std::string& why);

    template <class B>
    static void Describe(B& t) {
        t.field("FirstLoading", &GA::FirstLoading);
        t.field("MainMenu", &GA::MainMenu);
        t.field("LevelSelection", &GA::LevelSelection);
        t.field("CharacterSelection", &GA::CharacterSelection);
        t.field("GarageSelection", &GA::GarageSelection);
        t.field("ModeSelection", &GA::ModeSelection);
    }
};
