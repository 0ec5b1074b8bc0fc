#pragma once

namespace primaryads {

// Where on the screen a banner sits.
enum class BannerAnchor {
    TopCenter,
    BottomCenter,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Center
};

}  // namespace primaryads
