#pragma once
#include <map>
#include <string>
#include <vector>

namespace primaryads {

// Targeting sent with a load. The simulated network serves every request alike, so these are
// accepted and not looked at.
struct LoadRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

}  // namespace primaryads
