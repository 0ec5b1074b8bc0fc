/*
 * Parses a TrueType file with stb_truetype and answers metric, kerning and bitmap requests at a
 * pixel size. Load reads the file and hands its bytes to FromBytes, which builds the Font.
 * Measurements stay in font units, and each query multiplies them by Scale. Codepoints go through
 * the cache in Glyph, which const methods fill too.
 */
#include "engine/gl/Font.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

namespace bw {

struct Font::Info {
    stbtt_fontinfo font;
};

// Defined here because destroying the unique_ptr needs the full Info type.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    auto f = FromBytes(std::move(bytes), error);
    if (!f) error = path + ": " + error;
    return f;
}

std::unique_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, std::string& error) {
    std::unique_ptr<Font> f(new Font());
    // stb_truetype keeps a pointer into this buffer, so the font owns the bytes and must not
    // resize them later.
    f->bytes_ = std::move(bytes);
    f->info_ = std::make_unique<Info>();
    if (f->bytes_.size() < 12) {
        error = "not a TrueType font";
        return nullptr;
    }
    int offset = stbtt_GetFontOffsetForIndex(f->bytes_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->bytes_.data(), offset)) {
        error = "not a TrueType font";
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->info_->font, &ascent, &descent, &gap);
    f->ascent_ = static_cast<float>(ascent);
    // The font stores depth below the baseline as a negative number.
    f->descent_ = static_cast<float>(-descent);
    f->lineGap_ = static_cast<float>(gap);
    float perPixelEm = stbtt_ScaleForMappingEmToPixels(&f->info_->font, 1.0f);
    // A 1 pixel em gives the scale 1/unitsPerEm, so 0.001 means 1000 units.
    f->unitsPerEm_ = perPixelEm > 0.0f ? 1.0f / perPixelEm : 2048.0f;
    return f;
}

float Font::Scale(float px) const {
    return px / unitsPerEm_;
}

// An unmapped codepoint yields glyph 0, which is cached like the others.
int Font::Glyph(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    int g = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
    glyphs_.emplace(codepoint, g);
    return g;
}

float Font::Advance(uint32_t codepoint, float px) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, Glyph(codepoint), &advance, &bearing);
    return static_cast<float>(advance) * Scale(px);
}

float Font::Kerning(uint32_t left, uint32_t right, float px) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&info_->font, Glyph(left), Glyph(right))) *
           Scale(px);
}

std::vector<uint8_t> Font::Rasterize(uint32_t codepoint, float px, int& w, int& h, int& xoff,
                                     int& yoff) const {
    float s = Scale(px);
    int g = Glyph(codepoint);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info_->font, g, s, s, &x0, &y0, &x1, &y1);
    w = x1 - x0;
    h = y1 - y0;
    xoff = x0;
    yoff = y0;
    std::vector<uint8_t> out;
    // A space has no outline and ends here with an empty bitmap.
    if (w <= 0 || h <= 0) {
        w = h = 0;
        return out;
    }
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    stbtt_MakeGlyphBitmap(&info_->font, out.data(), w, h, w, s, s, g);
    return out;
}

}  // namespace bw
