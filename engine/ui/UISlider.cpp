/*
 * Holds a number within a range and keeps the fill and handle anchors in step with it. The public
 * setters go through one private setter, which refuses non-finite input, clamps, stores, moves the
 * visuals and only then notifies, so listeners see the finished state.
 */
#include "engine/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace bw {

float UISlider::Clamp(float v) const {
    // The ends may be given in either order, but std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void UISlider::Awake() {
    value_ = std::isfinite(value_) ? Clamp(value_) : Clamp(minValue);
    UpdateVisuals();
}

void UISlider::SetValue(float value) {
    Set(value, true);
}

void UISlider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float UISlider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    // Works for a reversed range as well: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void UISlider::SetNormalizedValue(float t) {
    if (!std::isfinite(t)) {
        Set(t, true);  // refused with its error line
        return;
    }
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

bool UISlider::Set(float value, bool notify) {
    if (!std::isfinite(value)) {
        Log::Error("UISlider " + (gameObject() ? gameObject()->path() : std::string()) +
                   ": ignored a value that is not a number");
        return false;
    }
    float v = Clamp(value);
    // Compared after clamping, so dragging on past an end does not notify again.
    if (v == value_) return false;
    value_ = v;
    UpdateVisuals();
    if (!notify) return true;
    Engine& engine = Engine::Current();
    // A copy, because a binding may change the list while it is being run.
    std::vector<CallBinding> now = onValueChanged;
    for (const auto& b : now)
        engine.Guard(this, "onValueChanged", [&] { b.Invoke(v); });
    valueChangedEvent.InvokeWith([&](auto&& call) { engine.Guard(this, "onValueChanged", call); },
                                 v);
    return true;
}

void UISlider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

BW_REGISTER_COMPONENT(UISlider)

}  // namespace bw
