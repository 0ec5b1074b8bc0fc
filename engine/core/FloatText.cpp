#include "engine/core/FloatText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bw {

// Some standard libraries (the browser build's) have std::to_chars for integers only.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string FormatFloat(float value) {
    char buffer[32];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

bool ParseFloat(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

#else

std::string FormatFloat(float value) {
    char buffer[32];
    // The fewest digits that read back as the same float (at most 9 do for any).
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

bool ParseFloat(std::string_view text, float& value) {
    // from_chars takes no leading blank or '+', and no hexadecimal without asking for it.
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' ||
        text.find_first_of("xX") != std::string_view::npos)
        return false;
    std::string copy(text);
    char* end = nullptr;
    float v = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    value = v;
    return true;
}

#endif

}  // namespace bw
