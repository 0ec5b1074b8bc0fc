#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/UIRect.h"

namespace bw {
class Engine;
}

// Where the stand-in ad networks' banner views sit on the screen: every visible, filled banner
// at its anchor and size (screen pixels, origin top-left, y down). The window draws them there
// and the UI lays out around them, headless or not.
class AdViews {
public:
    // Banner sizes are density-independent pixels: this many screen pixels each on a screen
    // 720 pixels high, scaled with the screen's height.
    static constexpr float kDensityAt720 = 1.5f;

    static float Density(glm::vec2 screen);
    static std::vector<bw::UIRect> Banners(glm::vec2 screen);
    // Two views at anchors that share a corner of the screen (a bottom-centre banner beside a
    // bottom-right big banner on a narrow screen) would cover each other. The larger keeps its
    // place; a smaller one that overlaps it moves the shortest way that clears every view
    // placed before it and stays on screen (so a banner slides along its edge). Order is kept.
    static std::vector<bw::UIRect> Separate(std::vector<bw::UIRect> views, glm::vec2 screen);
    // Makes the banners the engine's UI covers.
    static void Install(bw::Engine& engine);
};
