#pragma once
#include <map>
#include <memory>

#include "engine/gl/GlApi.h"

namespace bw {

class Sprite;

// A sprite uploaded once as a mipmapped RGBA texture on the current context.
struct GpuTexture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    bool translucent = false;  // some pixel is not fully opaque
};

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null for no sprite, a placeholder, or pixels that can't be decoded.
    const GpuTexture* Get(const std::shared_ptr<Sprite>& sprite);
    // Frees the textures of sprites that are gone.
    void Prune();
    void Clear();

private:
    struct Entry {
        std::weak_ptr<Sprite> sprite;
        GpuTexture texture;
    };
    std::map<const Sprite*, Entry> entries_;
};

}  // namespace bw
