/*
 * Turns UTF-8 text into glyphs placed in a box. Build decodes the text, cuts it at newlines into
 * paragraphs and wraps these into ranges of code points with their widths. Only when the number of
 * lines is known does it align the block and each line and place the glyphs. Measuring and placing
 * add up the same advances and kerning, so a line's glyphs end where its width says.
 */
#include "engine/gl/TextLayout.h"

#include "engine/gl/Font.h"

namespace bw {
namespace {

// All three may end a word; they move the pen but get no glyph.
bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == 0xA0;
}

struct RawLine {
    size_t begin, end;  // code point range, trailing spaces excluded from the width
    float width;
};

}  // namespace

// The first byte tells how many continuation bytes follow, and each of those adds six bits: C3 A9
// starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
std::vector<uint32_t> TextLayout::Decode(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t need = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            need = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            need = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            need = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text, or the loop below would read past
        // its end. With none needed the test always holds.
        bool ok = i + need < s.size() + (need ? 0 : 1);
        for (size_t k = 1; ok && k <= need; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // Well-formed bits are not enough: overlong forms, surrogates and values past 0x10FFFF are
        // refused too. C0 80 decodes to 0, which is below 0x80, so it fails.
        if (!ok || (need == 1 && cp < 0x80) || (need == 2 && cp < 0x800) ||
            (need == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skips one byte only, so a good character right after a broken start is still read.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += need + 1;
    }
    return out;
}

TextLayout TextLayout::Build(const Font& font, float px, std::string_view utf8, float boxWidth,
                             float boxHeight, TextAnchor alignment, bool wrap) {
    TextLayout out;
    out.lineHeight = font.lineHeight(px);
    std::vector<uint32_t> cps = Decode(utf8);
    // With "\r\n" only the newline breaks the line; the space left before it is trailing and adds
    // no width.
    for (auto& c : cps)
        if (c == '\r') c = ' ';

    // The first glyph of a line has no neighbour to kern with, so an advance depends on where its
    // line begins.
    auto advance = [&](size_t i, size_t lineBegin) {
        float a = font.Advance(cps[i], px);
        if (i > lineBegin) a += font.Kerning(cps[i - 1], cps[i], px);
        return a;
    };

    std::vector<RawLine> lines;
    size_t i = 0;
    // The test is <= so that empty text still gives one line, and "a\n" gives two, the second one
    // empty.
    while (i <= cps.size()) {
        // One paragraph: [i, end).
        size_t end = i;
        while (end < cps.size() && cps[end] != '\n')
            ++end;
        size_t lineBegin = i;
        float width = 0.0f;  // up to the end of the last word
        float pen = 0.0f;    // including trailing spaces
        size_t lastWordEnd = i;
        size_t k = i;
        while (k < end) {
            if (IsSpace(cps[k])) {
                pen += advance(k, lineBegin);
                ++k;
                continue;
            }
            size_t w = k;
            float wordWidth = 0.0f;
            while (w < end && !IsSpace(cps[w])) {
                wordWidth += advance(w, w == k ? lineBegin : k);
                ++w;
            }
            // With a box of 100, a pen at 70 and a word of 40, 110 is too wide: the line closes at
            // its last word and the spaces between belong to neither line.
            if (wrap && k > lineBegin && pen + wordWidth > boxWidth) {
                lines.push_back({lineBegin, lastWordEnd, width});
                lineBegin = k;
                pen = 0.0f;
                width = 0.0f;
                wordWidth = 0.0f;
                // Measured again because the word's first letter no longer kerns with the space
                // before it.
                for (size_t q = k; q < w; ++q)
                    wordWidth += advance(q, lineBegin);
            }
            if (wrap && k == lineBegin && wordWidth > boxWidth && boxWidth > 0.0f) {
                // Break a word that alone is wider than the box.
                float run = 0.0f;
                size_t q = k;
                while (q < w) {
                    float a = advance(q, lineBegin);
                    // Each piece keeps at least one letter, so even a very narrow box makes
                    // progress. Five unkerned letters of 10 in a box of 25 split into 2, 2 and 1;
                    // the last piece stays open for the words that follow.
                    if (q > lineBegin && run + a > boxWidth) {
                        lines.push_back({lineBegin, q, run});
                        lineBegin = q;
                        run = 0.0f;
                        a = advance(q, lineBegin);
                    }
                    run += a;
                    ++q;
                }
                pen = run;
                width = run;
                lastWordEnd = w;
                k = w;
                continue;
            }
            pen += wordWidth;
            width = pen;
            lastWordEnd = w;
            k = w;
        }
        // A paragraph that is empty or all spaces still adds a line of width 0, which keeps its
        // height in the block.
        lines.push_back({lineBegin, lastWordEnd > lineBegin ? lastWordEnd : lineBegin, width});
        i = end + 1;
    }

    float block = out.lineHeight * static_cast<float>(lines.size());
    float top = 0.0f;
    switch (alignment) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            // Negative when the block is taller than the box: 60 in 40 gives -10, so it sticks out
            // equally above and below.
            top = (boxHeight - block) * 0.5f;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            top = boxHeight - block;
            break;
        default:
            break;
    }
    float ascent = font.ascent(px);
    // Centre the glyphs' own height in the line: the font's gap goes half above, half below.
    float lead = (out.lineHeight - ascent - font.descent(px)) * 0.5f;
    for (size_t n = 0; n < lines.size(); ++n) {
        const RawLine& r = lines[n];
        Line line;
        line.width = r.width;
        // With a line height of 24, an ascent of 15 and a descent of 5, lead is 2: baselines lie
        // 17 and 41 below top.
        line.baseline = top + lead + ascent + out.lineHeight * static_cast<float>(n);
        switch (alignment) {
            case TextAnchor::UpperCenter:
            case TextAnchor::MiddleCenter:
            case TextAnchor::LowerCenter:
                line.x = (boxWidth - r.width) * 0.5f;
                break;
            case TextAnchor::UpperRight:
            case TextAnchor::MiddleRight:
            case TextAnchor::LowerRight:
                line.x = boxWidth - r.width;
                break;
            default:
                line.x = 0.0f;
                break;
        }
        line.firstGlyph = out.glyphs.size();
        float pen = line.x;
        for (size_t q = r.begin; q < r.end; ++q) {
            if (q > r.begin) pen += font.Kerning(cps[q - 1], cps[q], px);
            if (!IsSpace(cps[q])) out.glyphs.push_back({cps[q], pen, line.baseline});
            pen += font.Advance(cps[q], px);
        }
        line.glyphCount = out.glyphs.size() - line.firstGlyph;
        out.lines.push_back(line);
    }
    return out;
}

}  // namespace bw
