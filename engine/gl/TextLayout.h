#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/UIText.h"

namespace bw {

class Font;

// Lines and glyph positions of a text in a box, in pixels from the box's top-left corner,
// y down. Words wrap at the box's width (a word wider than the box breaks between letters);
// "\n" starts a new line. Text that does not fit the box's height still shows, overflowing
// as the alignment says.
struct TextLayout {
    struct Glyph {
        uint32_t codepoint;
        float x;         // pen position
        float baseline;  // y of the baseline
    };
    struct Line {
        size_t firstGlyph;
        size_t glyphCount;
        float x;  // left edge after alignment
        float width;
        float baseline;
    };
    std::vector<Glyph> glyphs;  // spaces and line breaks take no glyph
    std::vector<Line> lines;
    float lineHeight = 0.0f;

    static TextLayout Build(const Font& font, float px, std::string_view utf8, float boxWidth,
                            float boxHeight, TextAnchor alignment, bool wrap = true);

    // Code points of UTF-8 text; broken sequences read as U+FFFD.
    static std::vector<uint32_t> Decode(std::string_view utf8);
};

}  // namespace bw
