/*
 * Turns raw pointer events into button presses, clicks and slider drags. A press picks what lies
 * under the point and stores it under the pointer id; moves and the release then work from that
 * entry instead of picking a new target. An entry leaves the map before the button's release
 * handlers run, so a handler that calls back in finds a consistent map.
 */
#include "engine/ui/UIService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIHitTest.h"
#include "engine/ui/UISlider.h"

namespace bw {
namespace {

// Taps made in one go use their own pointer, so they never disturb a held finger.
constexpr int kTapPointer = -1;

}  // namespace

UIService::UIService(Engine& engine) : screen_(&engine.Service<Screen>()) {}

glm::vec2 UIService::screenSize() const {
    return {static_cast<float>(screen_->pixelWidth()), static_cast<float>(screen_->pixelHeight())};
}

void UIService::SetScreenSize(glm::vec2 pixels) {
    const bool finite = std::isfinite(pixels.x) && std::isfinite(pixels.y);
    // The finite test comes first, so clamping and rounding never see a NaN. The clamp keeps the
    // cast to int in range, and a negative side becomes 0, which is refused.
    if (!finite ||
        !screen_->Resize(static_cast<int>(std::lround(std::clamp(pixels.x, 0.0f, 1e6f))),
                         static_cast<int>(std::lround(std::clamp(pixels.y, 0.0f, 1e6f))))) {
        char text[64];
        std::snprintf(text, sizeof text, "%g x %g", pixels.x, pixels.y);
        Log::Error(std::string("UI: ignored a screen size of ") + text);
    }
}

glm::vec2 UIService::ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void UIService::PointerDown(glm::vec2 point, int pointerId) {
    // A press without a release in between: let the old one go first.
    if (pointers_.count(pointerId)) CancelPointer(pointerId);
    UIHit hit = UIHitTest::Pick(point);
    Pointer p;
    if (hit.button) {
        // Taken before the press, because the press bindings may destroy the button.
        Ref<UIButton> b = hit.button;
        if (hit.button->PointerDown()) p.button = b;
    } else if (hit.slider) {
        p.slider = hit.slider;
        DragSlider(*hit.slider, point);
    }
    // A press that hit nothing, or that the button refused, leaves no entry, so its later moves
    // and release do nothing.
    if (p.button || p.slider) pointers_[pointerId] = p;
}

void UIService::PointerMove(glm::vec2 point, int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    if (UISlider* s = it->second.slider.get()) DragSlider(*s, point);
}

bool UIService::PointerUp(glm::vec2 point, int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return false;
    Pointer p = it->second;
    pointers_.erase(it);
    if (!p.button) return false;
    p.button->PointerUp();
    // The release handlers may have hidden or destroyed it.
    UIButton* b = p.button.get();
    // The pick is made after the release handlers, so a button they have covered or moved away
    // gets no click.
    if (!b || UIHitTest::ButtonAt(point) != b) return false;
    return b->Click();
}

// A tap on a slider still sets its value, but returns false.
bool UIService::TapAt(glm::vec2 point) {
    PointerDown(point, kTapPointer);
    return PointerUp(point, kTapPointer);
}

bool UIService::Tap(UIButton& button) {
    Ref<UIButton> b = &button;
    if (!button.PointerDown()) return false;
    if (b) b->PointerUp();
    return b && b->Click();
}

void UIService::CancelPointer(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    Pointer p = it->second;
    pointers_.erase(it);
    if (UIButton* b = p.button.get()) b->PointerUp();
}

void UIService::CancelPointers() {
    // Starts again from the first entry each time, since release handlers may change the map and
    // spoil a held iterator.
    while (!pointers_.empty())
        CancelPointer(pointers_.begin()->first);
}

UIButton* UIService::pressedButton(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.button.get();
}

UISlider* UIService::draggedSlider(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.slider.get();
}

void UIService::DragSlider(UISlider& slider, glm::vec2 point) {
    if (!slider.IsInteractable()) return;
    UIRect r = RectTransform::ScreenRectOf(slider.gameObject());
    // Written as a negation so that a NaN width is turned away too.
    if (!(r.width > 0.0f)) return;
    // With the slider's left edge at 100 and a width of 200, a pointer at 150 gives 0.25. Points
    // beyond the ends are clamped by the slider.
    slider.SetNormalizedValue((point.x - r.x) / r.width);
}

}  // namespace bw
