#pragma once
#include <string>

#include "sdks/ads_primary/BannerAnchor.h"
#include "sdks/ads_primary/BannerSize.h"

namespace primaryads {

// One banner view as the window's overlay draws it.
struct BannerOnScreen {
    std::string unit;
    BannerSize size;
    BannerAnchor anchor = BannerAnchor::BottomCenter;
    bool customPosition = false;  // placed at (x, y) instead of the anchor
    int x = 0, y = 0;             // top-left corner in density-independent pixels
    bool visible = false;         // shown by the game
    bool hasAd = false;           // its last load filled: there is something to draw
    bool test = false;            // a published test unit: labelled as a test ad
};

}  // namespace primaryads
