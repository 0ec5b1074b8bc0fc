#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UIRect.h"

namespace bw {

class RectTransform;

// What texts and images share: a colour, whether the pointer stops at it, and the rectangle
// it is drawn in.
class UIGraphic : public Component {
public:
    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& color);

    // When true the pointer lands on this graphic: it hits the nearest button above it in the
    // hierarchy, or, if there is none, stops there and reaches nothing below.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The drawn rectangle in whole screen pixels relative to the pivot (y up); empty without
    // a RectTransform.
    UIRect pixelAdjustedRect() const;

    // "#rrggbbaa", each channel clamped to 0..1.
    static std::string ColorText(const glm::vec4& color);

protected:
    // After SetColor changed `color_`.
    virtual void OnColorSet() {}

    template <class B>
    static void DescribeGraphic(B& t) {
        t.field("color", &UIGraphic::color_);
        t.field("raycastTarget", &UIGraphic::raycastTarget);
    }

    glm::vec4 color_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace bw
