#pragma once
#include <string>

#include "sdks/ads_primary/AdFormat.h"

namespace primaryads {

// The full-screen ad on screen, as the window's overlay draws it.
struct FullScreenOnScreen {
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    double duration = 0.0;   // how long it runs
    double remaining = 0.0;  // until it has run (a rewarded ad grants its reward then)
    bool test = false;       // a published test unit: labelled as a test ad
};

}  // namespace primaryads
