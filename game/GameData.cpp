#include "game/GameData.h"

#include "game/SavedRecord.h"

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
    return savedrecord::ToJson(*this);
}

bool GameData::FromJson(const nlohmann::json& j, GameData& out, std::string& why) {
    return savedrecord::FromJson(j, out, why);
}
