// The stored progress text ("GameData"): whatever an older build, a damaged disk or a player
// with a text editor left in the preferences store.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "RecordHarness.h"

using fuzzing::Check;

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
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    GameData decoded = AssetValues();
    const bool readable = fuzzing::Decode(text, decoded);

    harness.gameData() = AssetValues();
    harness.Load(PersistantData::kGameDataKey, text);
    GameData expected = AssetValues();
    if (readable) {
        expected = decoded;
        expected.Check = AssetValues().Check;  // the stored Check is never taken over
    }
    Check(Same(harness.gameData(), expected));
    // Unreadable text is kept aside whole, so the next save can't lose it.
    const bool keptAside = !text.empty() && !readable;
    Check(fuzzing::RecordHarness::HasBackup(PersistantData::kGameDataBackupKey) == keptAside);
    if (keptAside)
        Check(fuzzing::RecordHarness::Backup(PersistantData::kGameDataBackupKey) == text);

    // What is saved reads back as the same record.
    if (readable) {
        GameData again = AssetValues();
        Check(fuzzing::Decode(decoded.ToJson(), again));
        Check(Same(again, decoded));
    }
    return 0;
}
