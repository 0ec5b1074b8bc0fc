/*
 * Reads the drawn frame back from GL as an RGB8 picture, which can be saved as a PNG or sampled by
 * pixel. Capture flips the rows once, so WritePng and At both index tightly packed rows from the
 * top. A picture of zero size means nothing was captured: WritePng refuses it and At answers
 * black.
 */
#include "engine/gl/Screenshot.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/gl/GlApi.h"

namespace bw {

Screenshot Screenshot::Capture(glm::ivec2 size) {
    Screenshot s;
    if (size.x <= 0 || size.y <= 0) return s;
    s.width = size.x;
    s.height = size.y;
    std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4u);
    // RGBA rows are multiples of 4 bytes, but an alignment of 8 left set elsewhere would pad odd
    // widths and overrun the buffer.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    s.rgb.resize(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 3u);
    // With a height of 3, y = 0 takes source row 2 and y = 2 takes row 0.
    for (int y = 0; y < size.y; ++y) {
        // GL rows start at the bottom.
        const uint8_t* src = rgba.data() + static_cast<size_t>(size.y - 1 - y) * size.x * 4u;
        uint8_t* dst = s.rgb.data() + static_cast<size_t>(y) * size.x * 3u;
        for (int x = 0; x < size.x; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return s;
}

bool Screenshot::WritePng(const std::string& path, std::string& error) const {
    if (width <= 0 || height <= 0) {
        error = "nothing was drawn";
        return false;
    }
    // Encoded in memory and written here, so that a write that fails (a full disk) is seen:
    // the library's own file writer doesn't check.
    std::vector<unsigned char> png;
    auto collect = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        out->insert(out->end(), static_cast<unsigned char*>(data),
                    static_cast<unsigned char*>(data) + size);
    };
    if (!stbi_write_png_to_func(collect, &png, width, height, 3, rgb.data(), width * 3)) {
        error = "cannot encode the picture for " + path;
        return false;
    }
    // Cleared so that an earlier call's error isn't reported as this one's reason.
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose flushes buffered bytes and can itself fail; it stands before `&& ok` so the file is
    // closed even after a short write.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

glm::u8vec3 Screenshot::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0};
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3u;
    return {p[0], p[1], p[2]};
}

}  // namespace bw
