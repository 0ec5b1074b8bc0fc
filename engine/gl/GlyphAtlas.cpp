/*
 * Hands out the place of a glyph in a shared bitmap, rasterizing it through Font on the first
 * request. Place packs glyphs left to right on shelves; when one doesn't fit, Reset clears
 * everything and Get tries once more. Changed rows gather in the dirty range until the caller
 * marks them uploaded.
 */
#include "engine/gl/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/gl/Font.h"

namespace bw {
namespace {

constexpr int kPad = 1;  // keeps linear filtering from reaching a neighbour

}  // namespace

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(64, size)) {
    pixels_.assign(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0);
    dirtyMin_ = 0;
    dirtyMax_ = size_;
}

void GlyphAtlas::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
    dirtyMin_ = 0;
    dirtyMax_ = size_;
    // Glyph positions handed out earlier are stale from here on; callers can tell by this number.
    ++generation_;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w + kPad > size_ || h + kPad > size_) return false;
    // With size 64 and shelfX_ 50, a 14 wide glyph needs 65 columns and opens a new shelf.
    if (shelfX_ + w + kPad > size_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + kPad > size_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPad;
    shelfH_ = std::max(shelfH_, h + kPad);
    return true;
}

GlyphAtlas::Glyph GlyphAtlas::Get(const Font& font, int fontId, float px, uint32_t codepoint) {
    int size = std::clamp(static_cast<int>(std::lround(px)), 1, 256);
    // Font in the top 8 bits, size from bit 32, codepoint below.
    uint64_t key = (static_cast<uint64_t>(fontId & 0xff) << 56) |
                   (static_cast<uint64_t>(size) << 32) | codepoint;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    Glyph g;
    std::vector<uint8_t> bitmap =
        font.Rasterize(codepoint, static_cast<float>(size), g.w, g.h, g.xoff, g.yoff);
    // Blank glyphs take no room but are still cached.
    if (g.w > 0) {
        if (!Place(g.w, g.h, g.x, g.y)) {
            Reset();
            if (!Place(g.w, g.h, g.x, g.y)) g.w = g.h = 0;  // larger than the whole atlas
        }
        for (int row = 0; row < g.h && g.w > 0; ++row)
            std::copy_n(bitmap.begin() + static_cast<std::ptrdiff_t>(row) * g.w, g.w,
                        pixels_.begin() + static_cast<std::ptrdiff_t>(g.y + row) * size_ + g.x);
        if (g.w > 0) {
            dirtyMin_ = std::min(dirtyMin_, g.y);
            dirtyMax_ = std::max(dirtyMax_, g.y + g.h);
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace bw
