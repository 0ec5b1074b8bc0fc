#include "game/GameData.h"

#include <limits>

namespace {

using nlohmann::json;

bool ReadInt(const json& j, const char* name, int32_t& out, std::string& why) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (it->is_number_integer()) {
        auto v = it->get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            out = static_cast<int32_t>(v);
            return true;
        }
    } else if (it->is_number_unsigned()) {
        auto v = it->get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            out = static_cast<int32_t>(v);
            return true;
        }
    }
    why = std::string(name) + " is not a 32-bit whole number";
    return false;
}

bool ReadBool(const json& j, const char* name, bool& out, std::string& why) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_boolean()) {
        why = std::string(name) + " is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadBools(const json& j, const char* name, std::vector<bool>& out, std::string& why) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_array()) {
        why = std::string(name) + " is not an array";
        return false;
    }
    std::vector<bool> values;
    for (const auto& e : *it) {
        if (!e.is_boolean()) {
            why = std::string(name) + " holds something other than true or false";
            return false;
        }
        values.push_back(e.get<bool>());
    }
    out = std::move(values);
    return true;
}

}  // namespace

bool GameData::IsTeacherOwned(int index) const {
    return index >= 0 && static_cast<size_t>(index) < TeachersUnlock.size() &&
           TeachersUnlock[static_cast<size_t>(index)];
}

void GameData::SetTeacherOwned(int index) {
    if (index < 0) return;
    auto i = static_cast<size_t>(index);
    if (i >= TeachersUnlock.size()) TeachersUnlock.resize(i + 1, false);
    TeachersUnlock[i] = true;
}

std::string GameData::ToJson() const {
    nlohmann::ordered_json j;
    j["TotalCoins"] = TotalCoins;
    j["LevelsCompleted"] = LevelsCompleted;
    j["Check"] = Check;
    j["TeacherNo"] = TeacherNo;
    j["RemoveAds"] = RemoveAds;
    j["FirstTime"] = FirstTime;
    j["TeachersUnlock"] = nlohmann::ordered_json::array();
    for (bool owned : TeachersUnlock)
        j["TeachersUnlock"].push_back(owned);
    return j.dump();
}

bool GameData::FromJson(const nlohmann::json& j, GameData& out, std::string& why) {
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    GameData r = out;
    if (!ReadInt(j, "TotalCoins", r.TotalCoins, why) ||
        !ReadInt(j, "LevelsCompleted", r.LevelsCompleted, why) ||
        !ReadInt(j, "Check", r.Check, why) || !ReadInt(j, "TeacherNo", r.TeacherNo, why) ||
        !ReadBool(j, "RemoveAds", r.RemoveAds, why) ||
        !ReadBool(j, "FirstTime", r.FirstTime, why) ||
        !ReadBools(j, "TeachersUnlock", r.TeachersUnlock, why))
        return false;
    out = std::move(r);
    return true;
}
