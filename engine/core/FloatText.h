#pragma once
#include <string>
#include <string_view>

namespace bw {

// A float as the shortest decimal text that reads back as the same float.
std::string FormatFloat(float value);
// The whole of `text` read as a float (no blanks, no sign other than '-'); false otherwise.
bool ParseFloat(std::string_view text, float& value);

}  // namespace bw
