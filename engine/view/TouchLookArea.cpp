/*
 * Gathers finger movement between frames and hands it over once: Press sets the starting point,
 * Drag adds up the steps, and Apply writes the sum to the axes and clears it.
 */
#include "engine/view/TouchLookArea.h"

#include <cmath>

#include "engine/input/InputService.h"
#include "engine/ui/UIService.h"

namespace bw {

glm::vec2 TouchLookArea::AxesFor(glm::vec2 delta, float screenHeight, float sensitivity) {
    if (!(screenHeight > 0.0f) || !std::isfinite(delta.x) || !std::isfinite(delta.y) ||
        !std::isfinite(sensitivity))
        return {0.0f, 0.0f};
    // On a 1440-pixel-high screen with sensitivity 0.1, k is 0.05, so a 20-pixel drag gives 1.
    float k = sensitivity * 720.0f / screenHeight;
    return {delta.x * k, -delta.y * k};
}

void TouchLookArea::Press(glm::vec2 point) {
    held_ = true;
    last_ = point;
    moved_ = {0.0f, 0.0f};
}

void TouchLookArea::Drag(glm::vec2 point) {
    if (!held_) return;
    moved_ += point - last_;
    last_ = point;
}

void TouchLookArea::Release() {
    bool was = held_;
    held_ = false;
    moved_ = {0.0f, 0.0f};
    // An area that was not held leaves the axes alone, so disabling an idle one writes nothing.
    if (was) Set({0.0f, 0.0f});
}

void TouchLookArea::Apply() {
    if (!held_) return;
    Set(AxesFor(moved_, UIService::ScreenSize().y, sensitivity));
    moved_ = {0.0f, 0.0f};
}

void TouchLookArea::Set(glm::vec2 axes) {
    if (!Engine::HasCurrent()) return;
    auto& input = Engine::Current().Service<InputService>();
    input.SetAxis(xAxis, axes.x, kSource);
    input.SetAxis(yAxis, axes.y, kSource);
}

BW_REGISTER_COMPONENT(TouchLookArea)

}  // namespace bw
