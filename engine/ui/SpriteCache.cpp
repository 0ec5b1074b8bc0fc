/*
 * Turns a sprite path into one shared Sprite for the current engine. A lookup first compares the
 * store's generation with that of the asset paths, then searches the map, and only on a miss
 * checks the path and reads the picture's size without decoding it. Refusals and failures end as
 * placeholders in the same map, so the file is not probed again until the folders change.
 */
#include "engine/ui/SpriteCache.h"

#include <stb/stb_image.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "engine/core/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"

namespace bw {
namespace {

// One engine's sprites; dropped when the asset folders move.
struct SpriteStore : EngineService {
    explicit SpriteStore(Engine&) {}
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    uint64_t generation = 0;
};

}  // namespace

void SpriteCache::SetDirectory(const std::string& dir) {
    AssetPaths::Get().SetFolder("sprites", dir);
}

std::string SpriteCache::Directory() {
    return AssetPaths::Get().Folder("sprites");
}

bool SpriteCache::CheckPath(const std::string& path, std::string& why) {
    if (path.empty()) {
        why = "the path is empty";
        return false;
    }
    if (path.front() == '/') {
        why = "absolute paths are not allowed";
        return false;
    }
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) {
        why = "use '/' between folders";
        return false;
    }
    // Looks at each part between slashes. The test is <= so that a trailing slash is caught: for
    // "ui/" the second round starts at 3, the length, and finds an empty part.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty()) {
            why = "the path has an empty part";
            return false;
        }
        // Only a whole part counts, so "a..b.png" passes.
        if (part == "..") {
            why = "'..' is not allowed";
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::shared_ptr<Sprite> SpriteCache::Get(const std::string& path) {
    auto& paths = AssetPaths::Get();
    auto& s = Engine::Current().Service<SpriteStore>();
    // Held through the file read too, so two threads asking for one new path get the same sprite.
    std::lock_guard lock(s.mutex);
    if (s.generation != paths.generation()) {
        // Drops only the cache's own references; sprites still held elsewhere live on.
        s.sprites.clear();
        s.generation = paths.generation();
    }
    if (auto it = s.sprites.find(path); it != s.sprites.end()) return it->second;

    std::shared_ptr<Sprite> sprite;
    std::string why;
    if (!CheckPath(path, why)) {
        Log::Error("sprite '" + path + "' refused: " + why);
        sprite = Sprite::Placeholder(path);
    } else {
        std::string file = paths.Folder("sprites") + "/" + path;
        int w = 0, h = 0, channels = 0;
        if (stbi_info(file.c_str(), &w, &h, &channels) && w > 0 && h > 0) {
            sprite = std::make_shared<Sprite>(path, w, h, file);
        } else {
            FILE* f = std::fopen(file.c_str(), "rb");
            if (f) std::fclose(f);
            Log::Error("sprite '" + path + (f ? "' is not a readable picture (" : "' not found (") +
                       file + ")");
            sprite = Sprite::Placeholder(path);
        }
    }
    s.sprites.emplace(path, sprite);
    return sprite;
}

}  // namespace bw
