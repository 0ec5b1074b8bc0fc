#pragma once
#include <glm/glm.hpp>

namespace bw {
class Renderer;
}

// What the stand-in ad networks put on the window: every visible, filled banner at its anchor
// and size, and the full-screen ad (either network's) over everything with its countdown and a
// close button. Each is labelled as a test or a live ad. While a full-screen ad is up it takes
// every press; a banner takes the presses that land on it. A rewarded ad closes itself when its
// countdown ends, which grants its reward; other full-screen ads wait for the close button.
class WindowAdOverlay {
public:
    // Once a frame, before the frame runs: ends a rewarded ad whose countdown is over.
    static void Update();
    void Draw(bw::Renderer& renderer, glm::vec2 screen);
    // A press at `point` (pixels, origin top-left, y down); true when the overlay took it.
    bool Press(glm::vec2 point, glm::vec2 screen);
    // A full-screen ad is up: nothing of the game can be reached.
    static bool Modal();
    // The close button, for the keyboard's Escape. False when nothing is up.
    static bool Close();

    // A banner's rectangle on screen (pixels, origin top-left, y down).
    struct Box {
        glm::vec2 min, max;
        bool Contains(glm::vec2 p) const {
            return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
        }
    };
    static Box CloseButton(glm::vec2 screen);
};
