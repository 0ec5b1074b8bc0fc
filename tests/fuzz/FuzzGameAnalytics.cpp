// The stored analytics milestones text ("GameAnalytics").
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "RecordHarness.h"

using fuzzing::Check;

namespace {

GA AssetValues() {
    GA g;
    g.MainMenu = true;
    return g;
}

bool Same(const GA& a, const GA& b) {
    return a.FirstLoading == b.FirstLoading && a.MainMenu == b.MainMenu &&
           a.LevelSelection == b.LevelSelection && a.CharacterSelection == b.CharacterSelection &&
           a.GarageSelection == b.GarageSelection && a.ModeSelection == b.ModeSelection;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::RecordHarness harness;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    GA decoded = AssetValues();
    const bool readable = fuzzing::Decode(text, decoded);

    harness.milestones() = AssetValues();
    harness.Load(PersistantData::kGameAnalyticsKey, text);
    Check(Same(harness.milestones(), readable ? decoded : AssetValues()));
    const bool keptAside = !text.empty() && !readable;
    Check(fuzzing::RecordHarness::HasBackup(PersistantData::kGameAnalyticsBackupKey) == keptAside);
    if (keptAside)
        Check(fuzzing::RecordHarness::Backup(PersistantData::kGameAnalyticsBackupKey) == text);

    if (readable) {
        GA again;
        Check(fuzzing::Decode(decoded.ToJson(), again));
        Check(Same(again, decoded));
    }
    return 0;
}
