/*
 * Keeps one GL texture per sprite object, uploaded when Get first meets it. Entries are keyed by
 * address but hold the sprite weakly, so the cache keeps no sprite alive; the texture is freed by
 * Prune, by Clear, or by a Get that finds a new sprite at the old address.
 */
#include "engine/gl/TextureCache.h"

#include "engine/ui/Sprite.h"

namespace bw {

TextureCache::~TextureCache() {
    Clear();
}

void TextureCache::Clear() {
    for (auto& [key, e] : entries_)
        if (e.texture.id && gl.DeleteTextures) gl.DeleteTextures(1, &e.texture.id);
    entries_.clear();
}

void TextureCache::Prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.sprite.expired()) {
            if (it->second.texture.id) gl.DeleteTextures(1, &it->second.texture.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

const GpuTexture* TextureCache::Get(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite || !sprite->valid()) return nullptr;
    auto it = entries_.find(sprite.get());
    if (it != entries_.end()) {
        if (!it->second.sprite.expired())
            return it->second.texture.id ? &it->second.texture : nullptr;
        // Another sprite now lives at that address.
        if (it->second.texture.id) gl.DeleteTextures(1, &it->second.texture.id);
        entries_.erase(it);
    }
    Entry e;
    e.sprite = sprite;
    const auto& px = sprite->pixels();
    if (!px.empty()) {
        GpuTexture& t = e.texture;
        t.width = sprite->width();
        t.height = sprite->height();
        // Alpha is every fourth byte, starting at 3; one value below 255 is enough to need
        // blending.
        for (size_t i = 3; i < px.size(); i += 4)
            if (px[i] != 255) {
                t.translucent = true;
                break;
            }
        gl.GenTextures(1, &t.id);
        gl.BindTexture(GL_TEXTURE_2D, t.id);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      px.data());
        gl.GenerateMipmap(GL_TEXTURE_2D);
    }
    // Stored even with id 0, so a sprite that gave no pixels is not asked for them again. The
    // pointer returned stays good until the entry is erased.
    auto [pos, inserted] = entries_.emplace(sprite.get(), std::move(e));
    return pos->second.texture.id ? &pos->second.texture : nullptr;
}

}  // namespace bw
