// The --ads file that tells the stand-in ad networks how to behave.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdks/AdsBehaviour.h"
#include "tests/support/FuzzInput.h"

using fuzzing::Check;

// Feeds arbitrary text through parsing, decoding and lookup. Input that is not JSON within the
// limits ends early, and a document that FromJson refuses must come with a message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzzing::Text(data, size);
    // The limits AdsBehaviour::LoadFile reads a file with.
    nlohmann::json doc = fuzzing::ParseWithin(text, bw::JsonLimits{1u << 20, 64});
    if (doc.is_discarded()) return 0;
    sdksim::AdsBehaviour behaviour;
    std::string error;
    if (!sdksim::AdsBehaviour::FromJson(doc, behaviour, error)) {
        Check(!error.empty());
        return 0;
    }
    // Whatever the file said, every request resolves to settings the networks can run with.
    for (const char* sdk : {"primary", "secondary"}) {
        // Together with the units and the test flag, this tries 60 combinations per document.
        for (const char* format : {"init", "interstitial", "rewarded", "banner", "app_open"}) {
            for (const char* unit :
                 {"", "ca-app-pub-3940256099942544/1033173712", "Video_Android"}) {
                for (bool test : {false, true}) {
                    const auto r = behaviour.Resolve(sdk, format, unit, test);
                    const auto& s = r.settings;
                    // A NaN fails these comparisons too, so the bounds also demand real numbers.
                    Check(s.fill >= 0.0 && s.fill <= 1.0);
                    Check(s.latency >= 0.0 && s.latency <= 86400.0);
                    Check(s.closeAfter >= 0.0 && s.closeAfter <= 86400.0);
                    // Only the upper end is bounded; a negative refresh is accepted.
                    Check(s.refresh <= 86400.0);
                    Check(s.rewardAmount >= 0);
                    // The rule is an index into rules(), or -1.
                    Check(r.rule >= -1 && r.rule < static_cast<int>(behaviour.rules().size()));
                }
            }
        }
    }
    // Uses up to 64 bytes of the raw input as a placement name, and any name must give one of two
    // formats.
    const std::string format = behaviour.PlacementFormat(std::string(text.substr(0, 64)));
    Check(format == "rewarded" || format == "interstitial");
    return 0;
}
