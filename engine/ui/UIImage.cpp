/*
 * Applies changes to an image's sprite, fill and colour and reports those made through the setters
 * as trace events when tracing is on. A setter stores the value first and then traces it, so the
 * event shows the fill amount after clamping.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"

namespace bw {

void UIImage::Awake() {
    // Scene values are designer data; keep them in range without tracing.
    fillAmount_ = std::isfinite(fillAmount_) ? std::clamp(fillAmount_, 0.0f, 1.0f) : 1.0f;
}

void UIImage::SetSprite(std::shared_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    TraceImage("sprite",
               sprite_ ? nlohmann::ordered_json(sprite_->path()) : nlohmann::ordered_json(nullptr));
}

void UIImage::SetFillAmount(float amount) {
    // Must come before the clamp, which would let NaN through: both its comparisons are false for
    // NaN, so NaN would be stored.
    if (!std::isfinite(amount)) {
        Log::Error("UIImage " + (gameObject() ? gameObject()->path() : std::string()) +
                   ": ignored a fill amount that is not a number");
        return;
    }
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
    TraceImage("fill", fillAmount_);
}

void UIImage::OnColorSet() {
    TraceImage("color", ColorText(color_));
}

// A filled image whose method is None is drawn whole, whatever its fill amount.
float UIImage::drawnFraction() const {
    return type == ImageType::Filled && fillMethod != FillMethod::None ? fillAmount_ : 1.0f;
}

void UIImage::TraceImage(const char* member, nlohmann::ordered_json value) {
    if (!Trace::Enabled()) return;
    Trace::Members m = Trace::Members::object();
    m["object"] = gameObject() ? gameObject()->path() : std::string();
    m[member] = std::move(value);
    Trace::Event("image", std::move(m));
}

BW_REGISTER_COMPONENT(UIImage)

}  // namespace bw
