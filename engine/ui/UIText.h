#pragma once
#include <string>
#include <utility>

#include "engine/ui/UIGraphic.h"

namespace bw {

// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<const char*, TextAnchor> names[] = {
        {"upperLeft", TextAnchor::UpperLeft},       {"upperCenter", TextAnchor::UpperCenter},
        {"upperRight", TextAnchor::UpperRight},     {"middleLeft", TextAnchor::MiddleLeft},
        {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
        {"lowerLeft", TextAnchor::LowerLeft},       {"lowerCenter", TextAnchor::LowerCenter},
        {"lowerRight", TextAnchor::LowerRight}};
};

// A UI text. Labels let the pointer through by default, so a label never hides the button it
// sits on or any other.
class UIText : public UIGraphic {
public:
    UIText();

    const std::string& text() const { return text_; }
    // Writes the `text` trace event every time, even when the text does not change.
    void SetText(std::string value);

    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;

    template <class B>
    static void Describe(B& t) {
        t.field("text", &UIText::text_);
        t.field("fontSize", &UIText::fontSize);
        t.field("alignment", &UIText::alignment);
        t.field("bold", &UIText::bold);
        DescribeGraphic(t);
    }

private:
    std::string text_;
};

}  // namespace bw
