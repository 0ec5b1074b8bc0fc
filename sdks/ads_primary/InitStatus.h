#pragma once
#include <string>

namespace primaryads {

// Handed to the initialization callback. Ads can be loaded either way; a failed start only means
// the network's own set-up did not finish.
struct InitStatus {
    bool ready = false;
    std::string message;
};

}  // namespace primaryads
