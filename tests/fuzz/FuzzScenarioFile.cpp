// A scenario file (--script), within the limits its loader reads it with.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Scenario.h"
#include "tests/support/FuzzInput.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc =
        fuzzing::ParseWithin(fuzzing::Text(data, size), bw::JsonLimits{4u << 20, 64});
    if (doc.is_discarded()) return 0;
    // Deep documents were refused above, so copying and printing stay within the stack.
    Check(!doc.dump().empty());
    Scenario scenario;
    std::string error;
    if (!Scenario::Parse(doc, scenario, error)) {
        Check(!error.empty());
        return 0;
    }
    double last = 0.0;
    for (const ScenarioStep& step : scenario.steps) {
        Check(step.at >= last);  // played in time order
        last = step.at;
        if (step.kind == ScenarioStep::Kind::Hold || step.kind == ScenarioStep::Kind::Drag) {
            Check(step.duration > 0);
            for (const auto& [axis, value] : step.axes)
                Check(value >= -1.0f && value <= 1.0f);
        }
    }
    return 0;
}
