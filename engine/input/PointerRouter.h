#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <map>

#include "engine/core/Ref.h"

namespace bw {

class VirtualJoystick;
class TouchLookArea;

// Sends each pointer of the window (the mouse and every finger) where its press landed, and
// keeps it there until it is released: an overlay drawn above the game, if it takes the press;
// else the UI's buttons and sliders; else an on-screen stick or look area under the point; else,
// for the mouse only, looking around by dragging over the world. Points are screen pixels,
// origin top-left, y down.
class PointerRouter {
public:
    static constexpr int kMouse = 0;
    static constexpr const char* kMouseLookSource = "mouse";
    static constexpr float kMouseLookSensitivity = 0.1f;

    // Returns true when the overlay takes a press at this point.
    using Overlay = std::function<bool(glm::vec2)>;
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

    void Down(int pointer, glm::vec2 point);
    void Move(int pointer, glm::vec2 point);
    void Up(int pointer, glm::vec2 point);
    // Lets go of everything without clicking (focus lost).
    void CancelAll();
    // Once per frame before the frame runs: the look axes get the movement since last time.
    void BeginFrame();

    enum class Target { None, Overlay, UI, Joystick, Look, MouseLook };
    // Where a held pointer goes; None when it is not held.
    Target TargetOf(int pointer) const;

private:
    struct Route {
        Target target = Target::None;
        Ref<VirtualJoystick> stick;
        Ref<TouchLookArea> area;
        glm::vec2 last{0.0f};
    };
    void SetMouseLook(glm::vec2 axes);

    Overlay overlay_;
    std::map<int, Route> routes_;
    glm::vec2 mouseMoved_{0.0f};
    bool mouseLookWasSet_ = false;
};

}  // namespace bw
