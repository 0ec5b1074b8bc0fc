/*
 * Keeps the progress counters inside their ranges and tracks which teachers are owned. The setters
 * compute in 64 bits and narrow through Within. AddTeacher moves only the count and
 * SetTeacherOwned only the list, so a caller granting a teacher needs both.
 */
#include "game/GameData.h"

#include <algorithm>
#include <limits>

#include "game/SavedRecord.h"

namespace {

constexpr int64_t kMaxCoins = std::numeric_limits<int32_t>::max();

// Clamps before the cast, so narrowing can't change the value; both limits must fit 32 bits.
int32_t Within(int64_t value, int64_t low, int64_t high) {
    return static_cast<int32_t>(std::clamp(value, low, high));
}

}  // namespace

// With 100 coins, a delta of -250 gives -150, which is stored as 0.
void GameData::AddCoins(int64_t delta) {
    // Both within 32 bits, so the sum can't overflow 64.
    TotalCoins =
        Within(int64_t{TotalCoins} + std::clamp(delta, -kMaxCoins - 1, kMaxCoins), 0, kMaxCoins);
}

void GameData::SetLevelsCompleted(int64_t levels) {
    LevelsCompleted = Within(levels, 0, kMaxLevelsCompleted);
}

void GameData::AddTeacher() {
    TeacherNo = Within(int64_t{TeacherNo} + 1, kMinTeacherNo, kMaxTeacherNo);
}

std::string GameData::ClampToRanges() {
    std::string out;
    // Adds a report entry only for a field that the clamp changed.
    auto keep = [&out](const char* name, int32_t& field, int64_t low, int64_t high) {
        const int32_t was = field;
        field = Within(field, low, high);
        if (field == was) return;
        if (!out.empty()) out += ", ";
        out += std::string(name) + " " + std::to_string(was) + " -> " + std::to_string(field);
    };
    keep("TotalCoins", TotalCoins, 0, kMaxCoins);
    keep("LevelsCompleted", LevelsCompleted, 0, kMaxLevelsCompleted);
    keep("TeacherNo", TeacherNo, kMinTeacherNo, kMaxTeacherNo);
    return out;
}

bool GameData::IsTeacherOwned(int index) const {
    return index >= 0 && static_cast<size_t>(index) < TeachersUnlock.size() &&
           TeachersUnlock[static_cast<size_t>(index)];
}

void GameData::SetTeacherOwned(int index) {
    if (index < 0) return;
    auto i = static_cast<size_t>(index);
    // Setting index 3 in a one-entry list grows it to four, with 1 and 2 not owned.
    if (i >= TeachersUnlock.size()) TeachersUnlock.resize(i + 1, false);
    TeachersUnlock[i] = true;
}

std::string GameData::ToJson() const {
    return savedrecord::ToJson(*this);
}

bool GameData::FromJson(const nlohmann::json& j, GameData& out, std::string& why) {
    return savedrecord::FromJson(j, out, why);
}
