#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace bw {

class Font;

// Rasterized glyphs packed into one square coverage bitmap (one byte per pixel), in shelves.
// Glyphs are added on first use; when the bitmap is full it starts over empty, and the glyphs
// asked for after that are packed again.
class GlyphAtlas {
public:
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // in the bitmap
        int xoff = 0, yoff = 0;          // top-left from the pen on the baseline, y down
    };

    explicit GlyphAtlas(int size = 1024);

    // `fontId` tells fonts apart; `px` is rounded to whole pixels (1 to 256).
    Glyph Get(const Font& font, int fontId, float px, uint32_t codepoint);

    int size() const { return size_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Rows changed since the last MarkUploaded (empty when yMax <= yMin).
    int dirtyMin() const { return dirtyMin_; }
    int dirtyMax() const { return dirtyMax_; }
    void MarkUploaded() {
        dirtyMin_ = size_;
        dirtyMax_ = 0;
    }
    // Bumped each time the atlas starts over.
    int generation() const { return generation_; }
    size_t glyphCount() const { return glyphs_.size(); }

private:
    void Reset();
    bool Place(int w, int h, int& x, int& y);

    int size_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int dirtyMin_ = 0, dirtyMax_ = 0;
    int generation_ = 0;
};

}  // namespace bw
