#pragma once
#include <string>

namespace primaryads {

// What a rewarded ad grants once it has been watched to the end.
struct RewardItem {
    std::string type;
    int amount = 0;
};

}  // namespace primaryads
