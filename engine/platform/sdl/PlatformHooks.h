#pragma once
#include <functional>
#include <glm/glm.hpp>

namespace bw {

class Renderer;

// The parts a game adds to a windowed platform without the platform knowing them: something
// drawn over the game that may take presses or cover it whole (an ad), who hears that the
// application went to the background, and what happens to a frame once drawn (screenshots).
// Every hook is optional.
struct PlatformHooks {
    // Asked once a frame before the events: true while something covers the whole game. The
    // player's held keys and pointers are let go when it comes up, and the game hears none.
    std::function<bool()> modal;
    // Escape while covered (a close button).
    std::function<void()> dismiss;
    // A press above everything (pixels, origin top-left, y down); true when taken.
    std::function<bool(glm::vec2 point, glm::vec2 screen)> press;
    // The application went to the background (true) or came back. Without a hook the engine's
    // components hear it.
    std::function<void(bool background)> appState;
    // After the game's frame is drawn, before it is shown.
    std::function<void(Renderer& renderer, glm::ivec2 framebuffer)> afterDraw;
};

}  // namespace bw
