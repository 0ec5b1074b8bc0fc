#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace bw {

// A picture for UI images, known by its path under the sprite directory ("ui/bag.png").
// Only the size is read when it is created, so headless runs never decode pixels; the
// renderer asks for them on first use. A sprite whose file is missing or unreadable is an
// empty placeholder (size 0): it keeps its path, draws nothing, and the game goes on.
class Sprite {
public:
    // `file` is where the pixels live; empty for a sprite made from pixels or a placeholder.
    Sprite(std::string path, int width, int height, std::string file);

    static std::shared_ptr<Sprite> Placeholder(const std::string& path);
    // A sprite from RGBA8 pixels (rows top first); `rgba` must hold width × height × 4 bytes.
    static std::shared_ptr<Sprite> FromPixels(const std::string& path, int width, int height,
                                              std::vector<uint8_t> rgba);

    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    glm::vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    bool valid() const { return width_ > 0 && height_ > 0; }

    // RGBA8, rows top first, width × height × 4 bytes; decoded on first call. Empty for a
    // placeholder, or (with one error line) when the file can no longer be decoded.
    const std::vector<uint8_t>& pixels() const;

private:
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::string file_;
    mutable std::mutex mutex_;
    mutable bool decoded_ = false;
    mutable std::vector<uint8_t> pixels_;
};

// "sprite:ui/bag.png" in scene files, relative to the sprite directory; null for no sprite.
// Absolute paths and ".." are refused (the scene does not load); a missing file is one error
// line and a placeholder, never a load failure.
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, std::shared_ptr<Sprite>& out, SceneObject* owner,
                     LoadContext& ctx);
};

}  // namespace bw
