/*
 * Builds UI pictures, decodes their pixels on demand and reads sprite references from scene JSON.
 * A sprite starts either with a file and a size already read, or with no file, and then it counts
 * as decoded from the start. The JSON reader takes its sprites from the cache, so equal paths
 * share one object.
 */
#include "engine/ui/Sprite.h"

#include <stb/stb_image.h>

#include "engine/core/Log.h"
#include "engine/ui/SpriteCache.h"

namespace bw {

// If either side is zero or negative both become 0, so 64 by 0 is stored as 0 by 0 and valid() is
// false.
Sprite::Sprite(std::string path, int width, int height, std::string file)
    : path_(std::move(path)),
      width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      file_(std::move(file)) {
    if (file_.empty()) decoded_ = true;
}

std::shared_ptr<Sprite> Sprite::Placeholder(const std::string& path) {
    return std::make_shared<Sprite>(path, 0, 0, "");
}

std::shared_ptr<Sprite> Sprite::FromPixels(const std::string& path, int width, int height,
                                           std::vector<uint8_t> rgba) {
    // The casts come before the multiplication, so a large size cannot overflow int; 64 by 32
    // needs 8192 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
        Log::Error("sprite '" + path + "': pixel data does not match its size");
        return Placeholder(path);
    }
    auto s = std::make_shared<Sprite>(path, width, height, "");
    s->pixels_ = std::move(rgba);
    return s;
}

const std::vector<uint8_t>& Sprite::pixels() const {
    std::lock_guard lock(mutex_);
    if (decoded_) return pixels_;
    // Set before the load, so a failed decode is not tried again and later calls return the empty
    // buffer without another error.
    decoded_ = true;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(file_.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("sprite '" + path_ + "' cannot be decoded: " + stbi_failure_reason());
        return pixels_;
    }
    if (w == width_ && h == height_)
        pixels_.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    else
        Log::Error("sprite '" + path_ + "' changed size on disk; drawing nothing");
    stbi_image_free(data);
    return pixels_;
}

bool FieldCodec<std::shared_ptr<Sprite>>::Read(const Json& j, std::shared_ptr<Sprite>& out,
                                               SceneObject*, LoadContext& ctx) {
    static const std::string kPrefix = "sprite:";
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string() || j.get<std::string>().rfind(kPrefix, 0) != 0)
        return ctx.Fail("expected \"sprite:path.png\", got " + JsonTypeName(j));
    std::string path = j.get<std::string>().substr(kPrefix.size());
    std::string why;
    // Checked here as well as in Get, because a refused path must fail the load, where Get would
    // give a placeholder.
    if (!SpriteCache::CheckPath(path, why))
        return ctx.Fail("bad sprite path '" + path + "': " + why);
    out = SpriteCache::Get(path);
    return true;
}

}  // namespace bw
