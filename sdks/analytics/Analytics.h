#pragma once
#include <string>

#include "sdks/analytics/ProgressionStatus.h"

namespace analyticsdk {

// The analytics SDK: a parameterless start and progression events with a status and one or two
// names. Each event is written to the trace when it is sent and appended as one JSON line,
// {"t": game seconds, "status", "p1"[, "p2"]}, to analytics.jsonl in the data directory once the
// SDK has started: events sent before Initialize wait for it, in order. A data directory that
// cannot be written costs one error line; the events still reach the trace and the game goes on.
// Main loop only; each engine has its own SDK state.
class Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    static void Initialize();
    static bool IsInitialized();

    static void Progression(ProgressionStatus status, const std::string& name1);
    // An empty second name counts as none.
    static void Progression(ProgressionStatus status, const std::string& name1,
                            const std::string& name2);

    // Where analytics.jsonl goes (the command line's data directory). Empty: nowhere, the events
    // only reach the trace. Process-wide; may change at any time.
    static void SetDataDirectory(const std::string& dir);
    static std::string DataDirectory();
};

}  // namespace analyticsdk
