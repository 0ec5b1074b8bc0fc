// The remote monetization configuration: any body a server (or a man in the middle) can send.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "monetization/ConfigDecoder.h"
#include "tests/support/FuzzInput.h"

using fuzzing::Check;

namespace {

bool IsPriority(int p) {
    return p >= 0 && p <= 6;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body = fuzzing::Text(data, size);
    CorvaneMonetization::MonetizationData settings;
    std::string error;
    const bool read = ConfigDecoder::DecodeConfig(body, settings, error);

    // A refused body has exactly one short message, on one line, that quotes none of the body
    // beyond what the parser's reason names; a read body has none.
    Check(read == error.empty());
    Check(error.size() < 400);
    for (char c : error)
        Check(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f);

    // Every priority lands on a known source, whatever the document said.
    for (int p :
         {settings.PI1,  settings.PI2, settings.PI3,  settings.PI4,  settings.PI5,  settings.PI6,
          settings.PI7,  settings.PB1, settings.PB2,  settings.PB3,  settings.PB4,  settings.PB5,
          settings.PB6,  settings.PR1, settings.PR2,  settings.PR3,  settings.PR4,  settings.PR5,
          settings.PR6,  settings.PR7, settings.PBB1, settings.PBB2, settings.PBB3, settings.PBB4,
          settings.PBB5, settings.PBB6})
        Check(IsPriority(p));

    // A refused document leaves every field at its fallback.
    if (!read) {
        CorvaneMonetization::MonetizationData fallbacks;
        std::string none;
        ConfigDecoder::DecodeConfig("", fallbacks, none);
        Check(settings.PI1 == fallbacks.PI1 && settings.PI7 == fallbacks.PI7 &&
              settings.isTesting == fallbacks.isTesting &&
              settings.OtherSceneBB == fallbacks.OtherSceneBB);
    }
    return 0;
}
