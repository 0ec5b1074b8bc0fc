#pragma once
#include "engine/core/Engine.h"

namespace bw {

// The size of the game's screen in pixels: the window's, or a virtual 1280 x 720 screen in
// headless runs unless set. Kept per engine.
class Screen : public EngineService {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr int kMaxSide = 16384;

    explicit Screen(Engine&) {}

    static int width();
    static int height();
    static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
    // False (and no change) for a side below 1 or above kMaxSide.
    static bool SetResolution(int width, int height);

    // This engine's screen (the UI service keeps no size of its own: one screen, one size).
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    bool Resize(int width, int height);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

}  // namespace bw
