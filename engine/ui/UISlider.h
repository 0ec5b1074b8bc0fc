#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UIEvent.h"

namespace bw {

class RectTransform;

// A left-to-right UI slider over minValue..maxValue (either may be the larger). A change of
// its value runs the `onValueChanged` bindings (a method taking a float bound without an
// argument gets the new value), then the `valueChangedEvent` listeners. The optional fill and
// handle follow the value through their anchors.
class UISlider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<CallBinding> onValueChanged;
    UIEvent<float> valueChangedEvent;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers); notifies when the value changed.
    // A value that is not a number is ignored with one error line.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

    // Keeps the scene's value in range (silently) and places the fill and handle.
    void Awake() override;

    template <class B>
    static void Describe(B& t) {
        t.field("minValue", &UISlider::minValue);
        t.field("maxValue", &UISlider::maxValue);
        t.field("wholeNumbers", &UISlider::wholeNumbers);
        t.field("value", &UISlider::value_);
        t.field("interactable", &UISlider::interactable);
        t.field("onValueChanged", &UISlider::onValueChanged);
        t.field("fillRect", &UISlider::fillRect);
        t.field("handleRect", &UISlider::handleRect);
    }

private:
    bool Set(float value, bool notify);
    float Clamp(float value) const;
    void UpdateVisuals();

    float value_ = 0.0f;
};

}  // namespace bw
