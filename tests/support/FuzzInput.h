#pragma once
// What the fuzz targets of outside input share: a broken expectation is a finding, and the
// input is read as text and, for a JSON reader, parsed within the limits its loader uses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/JsonGuard.h"

namespace fuzzing {

// Aborts, so that libFuzzer keeps the input that broke the expectation.
inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// `text` parsed within `limits`; a discarded value when refused, which always comes with a
// reason.
inline nlohmann::json ParseWithin(std::string_view text, const bw::JsonLimits& limits) {
    std::string why;
    nlohmann::json doc = bw::ParseJsonSafely(text, why, limits);
    Check(!doc.is_discarded() || !why.empty());
    return doc;
}

}  // namespace fuzzing
