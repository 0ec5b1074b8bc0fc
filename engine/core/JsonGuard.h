#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace bw {

// Outside JSON (scene files, scenario files, stored progress...) is held to these as it is read:
// a size cap and a nesting cap keep a hostile or broken file from exhausting memory or the
// stack later on (dumping and copying JSON recurse).
struct JsonLimits {
    size_t maxBytes = 16u << 20;
    int maxDepth = 64;
};

// Parses within the limits; on failure returns a discarded value and sets `why`. Never throws.
// Text that is not UTF-8, or holds a NUL byte (which would end it early), is refused; the tree
// is the one nlohmann's own parser makes of the same text.
nlohmann::json ParseJsonSafely(std::string_view text, std::string& why,
                               const JsonLimits& limits = {});

// Reads a whole file (at most limits.maxBytes) and parses it. Never throws.
nlohmann::json ReadJsonFile(const std::string& path, std::string& why,
                            const JsonLimits& limits = {});

}  // namespace bw
