#pragma once
#include <memory>
#include <utility>

#include "engine/ui/Sprite.h"
#include "engine/ui/UIGraphic.h"

namespace bw {

// How an image is drawn: whole, or only the part its fill amount covers.
enum class ImageType { Simple, Filled };

// Which way a filled image fills.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<const char*, ImageType> names[] = {{"simple", ImageType::Simple},
                                                                  {"filled", ImageType::Filled}};
};

template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<const char*, FillMethod> names[] = {
        {"none", FillMethod::None},
        {"horizontal", FillMethod::Horizontal},
        {"vertical", FillMethod::Vertical},
        {"radial360", FillMethod::Radial360}};
};

// A UI image: a sprite tinted by a colour (no sprite draws a plain rectangle of the colour).
// Filled images show `fillAmount` (0..1) of themselves, from `fillOrigin`: for horizontal
// 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right, 2 top, 3 left.
// Every change made through the setters writes the `image` trace event.
class UIImage : public UIGraphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number is ignored with one error line.
    void SetFillAmount(float amount);

    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // The fraction of the image that is drawn: the fill amount for filled images, else 1.
    float drawnFraction() const;

    void Awake() override;

    template <class B>
    static void Describe(B& t) {
        t.field("sprite", &UIImage::sprite_);
        t.field("imageType", &UIImage::type);
        t.field("fillMethod", &UIImage::fillMethod);
        t.field("fillOrigin", &UIImage::fillOrigin);
        t.field("fillClockwise", &UIImage::fillClockwise);
        t.field("fillAmount", &UIImage::fillAmount_);
        DescribeGraphic(t);
    }

protected:
    void OnColorSet() override;

private:
    void TraceImage(const char* member, nlohmann::ordered_json value);

    std::shared_ptr<Sprite> sprite_;
    float fillAmount_ = 1.0f;
};

}  // namespace bw
