// A scenario file (--script), within the limits its loader reads it with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Scenario.h"
#include "engine/core/JsonGuard.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    nlohmann::json doc = bw::ParseJsonSafely(text, why, bw::JsonLimits{4u << 20, 64});
    if (doc.is_discarded()) {
        Check(!why.empty());
        return 0;
    }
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
