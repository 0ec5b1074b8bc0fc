#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

namespace bw {

// A screen area (a UI object, usually the right half) where dragging a finger looks around:
// each frame the two look axes hold the finger's movement since the last frame, scaled by
// `sensitivity` axis units per pixel of a 720-pixel-high screen (so the same drag turns as far
// on any screen). No movement in a frame reads as 0.
class TouchLookArea : public Component {
public:
    static constexpr const char* kSource = "look";

    std::string xAxis = "Mouse X";
    std::string yAxis = "Mouse Y";
    float sensitivity = 0.1f;

    // Pointer points are screen pixels, origin top-left, y down.
    void Press(glm::vec2 point);
    void Drag(glm::vec2 point);
    void Release();
    bool held() const { return held_; }
    // Once per frame, before the frame's components run: moves the movement gathered since the
    // last call into the axes.
    void Apply();

    // Axis values (x right, y up) for a pointer movement in pixels (y down).
    static glm::vec2 AxesFor(glm::vec2 deltaPixels, float screenHeight, float sensitivity);

    void OnDisable() override { Release(); }

    template <class B>
    static void Describe(B& t) {
        t.field("xAxis", &TouchLookArea::xAxis);
        t.field("yAxis", &TouchLookArea::yAxis);
        t.field("sensitivity", &TouchLookArea::sensitivity);
    }

private:
    void Set(glm::vec2 axes);

    bool held_ = false;
    glm::vec2 last_{0.0f};
    glm::vec2 moved_{0.0f};
};

}  // namespace bw
