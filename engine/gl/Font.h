#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace bw {

// A TrueType font read with stb_truetype. Sizes are em sizes in pixels (a UI text's font size
// times the canvas scale).
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null with the reason in `error` when the file is missing or not a font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);
    static std::unique_ptr<Font> FromBytes(std::vector<unsigned char> bytes, std::string& error);

    // Above and below the baseline (descent is positive here), and the gap between lines.
    float ascent(float px) const { return ascent_ * Scale(px); }
    float descent(float px) const { return descent_ * Scale(px); }
    float lineHeight(float px) const { return (ascent_ + descent_ + lineGap_) * Scale(px); }
    float Advance(uint32_t codepoint, float px) const;
    float Kerning(uint32_t left, uint32_t right, float px) const;

    // The coverage bitmap of a glyph (w × h bytes, rows top first) and where its top-left
    // corner sits from the pen position on the baseline (y down).
    std::vector<uint8_t> Rasterize(uint32_t codepoint, float px, int& w, int& h, int& xoff,
                                   int& yoff) const;

private:
    Font() = default;
    float Scale(float px) const;
    int Glyph(uint32_t codepoint) const;

    struct Info;
    std::vector<unsigned char> bytes_;
    std::unique_ptr<Info> info_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    float unitsPerEm_ = 1;
    mutable std::unordered_map<uint32_t, int> glyphs_;
};

}  // namespace bw
