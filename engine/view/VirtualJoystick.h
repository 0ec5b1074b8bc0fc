#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/InputService.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace bw {

// An on-screen stick on a UI object: a finger pressed on it and dragged away from its centre
// sets two input axes from the offset, full deflection at `radius` canvas units (0: half the
// stick's width); the `knob` follows the finger within that circle. Letting go, or the stick
// being hidden, returns both axes to 0.
class VirtualJoystick : public Component {
public:
    static constexpr std::string_view kSource = InputService::kJoystick;

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 0.0f;
    // Offsets below this fraction of the radius read as 0.
    float deadZone = 0.08f;
    Ref<RectTransform> knob;

    // Pointer points are screen pixels, origin top-left, y down.
    void Press(glm::vec2 point);
    void Drag(glm::vec2 point);
    void Release();
    bool held() const { return held_; }
    // The axes now: x right, y up, each -1..1 and together within the unit circle.
    glm::vec2 value() const { return value_; }

    // The axes for a pointer `offset` (pixels, y down) from the centre, with full deflection at
    // `radiusPixels`.
    static glm::vec2 AxesFor(glm::vec2 offset, float radiusPixels, float deadZone);
    // The centre and travel radius on screen now (pixels, y down).
    glm::vec2 ScreenCenter() const;
    float ScreenRadius() const;

    void Awake() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& t) {
        t.field("horizontalAxis", &VirtualJoystick::horizontalAxis);
        t.field("verticalAxis", &VirtualJoystick::verticalAxis);
        t.field("radius", &VirtualJoystick::radius);
        t.field("deadZone", &VirtualJoystick::deadZone);
        t.field("knob", &VirtualJoystick::knob);
    }

private:
    void Apply(glm::vec2 value);

    glm::vec2 value_{0.0f};
    bool held_ = false;
    glm::vec2 knobHome_{0.0f};
};

}  // namespace bw
