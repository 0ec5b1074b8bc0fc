#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace bw {

// Outside JSON (scene files, scenario files, stored progress...) is checked before it is parsed:
// a size cap and a nesting cap keep a hostile or broken file from exhausting memory or the
// stack later on (dumping and copying JSON recurse).
struct JsonLimits {
    size_t maxBytes = 16u << 20;
    int maxDepth = 64;
};

// True when `text` stays within the limits and holds no NUL byte (which the parser would take
// for the end of the text, accepting what came before); otherwise false with a short reason.
bool CheckJsonLimits(std::string_view text, const JsonLimits& limits, std::string& why);

// Parses within the limits; on failure returns a discarded value and sets `why`. Never throws.
nlohmann::json ParseJsonSafely(std::string_view text, std::string& why,
                               const JsonLimits& limits = {});

// Reads a whole file (at most limits.maxBytes) and parses it. Never throws.
nlohmann::json ReadJsonFile(const std::string& path, std::string& why,
                            const JsonLimits& limits = {});

}  // namespace bw
