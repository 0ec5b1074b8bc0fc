// The stored analytics milestones text ("GameAnalytics").
#include <cstddef>
#include <cstdint>

#include "RecordHarness.h"

namespace {

GA AssetValues() {
    GA g;
    g.MainMenu = true;
    return g;
}

// Compares field by field, so a field added to GA goes unnoticed until it is listed here too.
bool Same(const GA& a, const GA& b) {
    return a.FirstLoading == b.FirstLoading && a.MainMenu == b.MainMenu &&
           a.LevelSelection == b.LevelSelection && a.CharacterSelection == b.CharacterSelection &&
           a.GarageSelection == b.GarageSelection && a.ModeSelection == b.ModeSelection;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so harness and record are built on the first input and shared by all later ones in
    // the process.
    static fuzzing::RecordHarness harness;
    static const fuzzing::StoredRecord<GA> record{PersistantData::kGameAnalyticsKey,
                                                  PersistantData::kGameAnalyticsBackupKey,
                                                  AssetValues(), GA{}, Same};
    harness.CheckLoad(fuzzing::Text(data, size), record);
    return 0;
}
