// The stored progress text ("GameData"): whatever an older build, a damaged disk or a player
// with a text editor left in the preferences store.
#include <cstddef>
#include <cstdint>

#include "RecordHarness.h"

namespace {

GameData AssetValues() {
    GameData d;
    d.TotalCoins = 7;
    d.LevelsCompleted = 1;
    d.Check = 42;
    d.TeacherNo = 1;
    d.TeachersUnlock = {true, false, false, false, false};
    return d;
}

bool Same(const GameData& a, const GameData& b) {
    return a.TotalCoins == b.TotalCoins && a.LevelsCompleted == b.LevelsCompleted &&
           a.Check == b.Check && a.TeacherNo == b.TeacherNo && a.RemoveAds == b.RemoveAds &&
           a.FirstTime == b.FirstTime && a.TeachersUnlock == b.TeachersUnlock;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::RecordHarness harness;
    static const fuzzing::StoredRecord<GameData> record{
        PersistantData::kGameDataKey,
        PersistantData::kGameDataBackupKey,
        AssetValues(),
        AssetValues(),
        Same,
        [](GameData decoded) {
            decoded.Check = AssetValues().Check;  // the stored Check is never taken over
            decoded.ClampToRanges();              // nor a counter out of its range
            return decoded;
        }};
    harness.CheckLoad(fuzzing::Text(data, size), record);
    return 0;
}
