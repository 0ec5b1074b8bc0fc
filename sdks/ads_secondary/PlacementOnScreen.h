#pragma once
#include <string>

namespace secondaryads {

// The placement on screen, as the window's overlay draws it.
struct PlacementOnScreen {
    std::string placement;
    std::string format;      // "interstitial" or "rewarded"
    double duration = 0.0;   // how long it runs
    double remaining = 0.0;  // until it has been watched to the end
    bool test = false;       // the SDK was started in test mode
};

}  // namespace secondaryads
