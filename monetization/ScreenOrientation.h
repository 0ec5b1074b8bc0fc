#pragma once

// Screen orientation passed with app-open requests. 0 means none given; the numbering follows
// the engine's orientation values as the scene files write them.
enum class ScreenOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};
