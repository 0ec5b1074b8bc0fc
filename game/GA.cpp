#include "game/GA.h"

namespace {

bool ReadBool(const nlohmann::json& j, const char* name, bool& out, std::string& why) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_boolean()) {
        why = std::string(name) + " is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

}  // namespace

std::string GA::ToJson() const {
    nlohmann::ordered_json j;
    j["FirstLoading"] = FirstLoading;
    j["MainMenu"] = MainMenu;
    j["LevelSelection"] = LevelSelection;
    j["CharacterSelection"] = CharacterSelection;
    j["GarageSelection"] = GarageSelection;
    j["ModeSelection"] = ModeSelection;
    return j.dump();
}

bool GA::FromJson(const nlohmann::json& j, GA& out, std::string& why) {
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    GA r = out;
    if (!ReadBool(j, "FirstLoading", r.FirstLoading, why) ||
        !ReadBool(j, "MainMenu", r.MainMenu, why) ||
        !ReadBool(j, "LevelSelection", r.LevelSelection, why) ||
        !ReadBool(j, "CharacterSelection", r.CharacterSelection, why) ||
        !ReadBool(j, "GarageSelection", r.GarageSelection, why) ||
        !ReadBool(j, "ModeSelection", r.ModeSelection, why))
        return false;
    out = r;
    return true;
}
