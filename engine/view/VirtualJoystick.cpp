/*
 * Turns a finger's offset from the stick's centre into two input axes and a knob position. Press
 * and Drag measure the offset in screen pixels, AxesFor scales it, and Apply stores the result,
 * writes the axes and moves the knob. Release goes through Apply as well, with zero.
 */
#include "engine/view/VirtualJoystick.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"
#include "engine/input/OnScreenControls.h"
#include "engine/ui/Canvas.h"

namespace bw {

glm::vec2 VirtualJoystick::AxesFor(glm::vec2 offset, float radiusPixels, float deadZone) {
    if (!(radiusPixels > 0.0f) || !std::isfinite(offset.x) || !std::isfinite(offset.y))
        return {0.0f, 0.0f};
    glm::vec2 v(offset.x / radiusPixels, -offset.y / radiusPixels);
    float length = glm::length(v);
    if (length > 1.0f) v /= length;
    // Tests the length from before the clamp: at a radius of 100 pixels and a dead zone of 0.08, a
    // 5-pixel offset (0.05) reads as 0.
    if (length < deadZone) return {0.0f, 0.0f};
    return v;
}

void VirtualJoystick::Awake() {
    // Apply places the knob relative to this position, so successive drags don't add up.
    if (RectTransform* k = knob.get()) knobHome_ = k->anchoredPosition;
    if (Engine::HasCurrent()) Engine::Current().Service<OnScreenControls>().AddStick(*this);
}

void VirtualJoystick::OnDisable() {
    Release();
    // The other devices let go in the same frame as a finger on the stick does.
    if (Engine::HasCurrent())
        if (auto* controls = Engine::Current().FindService<OnScreenControls>())
            controls->StickHidden();
}

glm::vec2 VirtualJoystick::ScreenCenter() const {
    return RectTransform::ScreenRectOf(gameObject()).center();
}

float VirtualJoystick::ScreenRadius() const {
    if (radius > 0.0f) {
        Canvas* c = Canvas::RootCanvasOf(gameObject());
        return radius * (c ? c->scaleFactor() : 1.0f);
    }
    return RectTransform::ScreenRectOf(gameObject()).width * 0.5f;
}

void VirtualJoystick::Press(glm::vec2 point) {
    held_ = true;
    Drag(point);
}

void VirtualJoystick::Drag(glm::vec2 point) {
    if (!held_) return;
    Apply(AxesFor(point - ScreenCenter(), ScreenRadius(), deadZone));
}

void VirtualJoystick::Release() {
    // An idle stick has nothing to undo, so hiding it leaves the axes unwritten.
    if (!held_ && value_ == glm::vec2(0.0f)) return;
    held_ = false;
    Apply({0.0f, 0.0f});
}

void VirtualJoystick::Apply(glm::vec2 value) {
    value_ = value;
    if (Engine::HasCurrent()) {
        auto& input = Engine::Current().Service<InputService>();
        input.SetAxis(horizontalAxis, value.x, kSource);
        input.SetAxis(verticalAxis, value.y, kSource);
    }
    if (RectTransform* k = knob.get()) {
        Canvas* c = Canvas::RootCanvasOf(gameObject());
        // From pixels back to canvas units: a 100-pixel radius at scale 2 lets the knob travel 50.
        float travel = ScreenRadius() / (c ? c->scaleFactor() : 1.0f);
        k->anchoredPosition = knobHome_ + value * travel;
        k->Sync();
    }
}

BW_REGISTER_COMPONENT(VirtualJoystick)

}  // namespace bw
