/*
 * Holds the colour and rectangle code shared by UI graphics, and writes a colour as hex text.
 */
#include "engine/ui/UIGraphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace bw {

void UIGraphic::SetColor(const glm::vec4& color) {
    // Stored before the hook runs, since an override may read color_.
    color_ = color;
    OnColorSet();
}

RectTransform* UIGraphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

UIRect UIGraphic::pixelAdjustedRect() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->pixelAdjustedRect() : UIRect{};
}

std::string UIGraphic::ColorText(const glm::vec4& color) {
    // Rounds to the nearest step: 0.5 gives 127.5, then 128, written 80. NaN and both infinities
    // become 0.
    auto byte = [](float v) {
        if (!std::isfinite(v)) v = 0.0f;
        return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(color.r), byte(color.g), byte(color.b),
                  byte(color.a));
    return buf;
}

}  // namespace bw
