#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace bw {

// A picture of the frame being drawn: RGB8, rows top first.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    // Reads the current framebuffer (before the swap) of `size` pixels.
    static Screenshot Capture(glm::ivec2 size);
    // False with the reason when the file can't be written.
    bool WritePng(const std::string& path, std::string& error) const;
    // The pixel at (x, y), y down; black outside.
    glm::u8vec3 At(int x, int y) const;
};

}  // namespace bw
