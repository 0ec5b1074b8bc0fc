/*
 * Turns sound names into shared clips and remembers each outcome, failures included, until the
 * asset folders change. Load does the lookup; TryGet hands the failure text to its caller, while
 * Get logs it and substitutes a silent clip. The scene-file reader at the end goes through Get, so
 * the scene fields it fills share the same entries.
 */
#include "engine/audio/AudioClipCache.h"

#include <map>

#include "engine/core/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace bw {
namespace {

struct Entry {
    std::shared_ptr<AudioClip> clip;  // null when it failed
    std::shared_ptr<AudioClip> silent;
    std::string error;
    bool reported = false;
};

// One engine's clips; dropped when the asset folders move.
struct ClipStore : EngineService {
    explicit ClipStore(Engine&) {}
    std::map<std::string, Entry> entries;
    uint64_t generation = 0;
};

// The reference stays good while other names are added, since map nodes don't move, but not past
// the next clear.
Entry& Load(const std::string& name) {
    auto& paths = AssetPaths::Get();
    auto& s = Engine::Current().Service<ClipStore>();
    // The store starts at generation 0 and AssetPaths at 1, so the first call always syncs. Clips
    // already handed out survive the clear through their shared pointers.
    if (s.generation != paths.generation()) {
        s.entries.clear();
        s.generation = paths.generation();
    }
    auto it = s.entries.find(name);
    if (it != s.entries.end()) return it->second;
    Entry e;
    if (!AudioClipCache::IsSafeName(name)) {
        e.error = "bad sound name '" + name + "' (a path inside the sounds folder)";
    } else {
        e.clip = AudioClip::FromFile(paths.Folder("sounds") + "/" + name, name, e.error);
        if (!e.clip) e.error = "sound '" + name + "' can't be loaded: " + e.error;
    }
    return s.entries.emplace(name, std::move(e)).first->second;
}

}  // namespace

void AudioClipCache::SetDirectory(const std::string& dir) {
    AssetPaths::Get().SetFolder("sounds", dir);
}

std::string AudioClipCache::Directory() {
    return AssetPaths::Get().Folder("sounds");
}

bool AudioClipCache::IsSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    // Every path element must be a plain name.
    size_t start = 0;
    // "ui/tap.wav" is checked as "ui", then "tap.wav". The <= matters for "ui/": start equals the
    // size, the last part is empty and the name is refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

std::shared_ptr<AudioClip> AudioClipCache::TryGet(const std::string& name, std::string& error) {
    Entry& e = Load(name);
    if (!e.clip) error = e.error;
    return e.clip;
}

std::shared_ptr<AudioClip> AudioClipCache::Get(const std::string& name) {
    Entry& e = Load(name);
    if (e.clip) return e.clip;
    // Only the first Get of a failed name logs; later ones share its silent clip. TryGet leaves
    // the flag alone.
    if (!e.reported) {
        Log::Error(e.error);
        e.reported = true;
        e.silent = AudioClip::Silent(name);
    }
    return e.silent;
}

bool FieldCodec<std::shared_ptr<AudioClip>>::Read(const Json& j, std::shared_ptr<AudioClip>& out,
                                                  SceneObject*, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    static const std::string kPrefix = "clip:";
    if (!j.is_string()) return ctx.Fail("expected \"clip:name.wav\", got " + JsonTypeName(j));
    if (j.get<std::string>().rfind(kPrefix, 0) != 0)
        return ctx.Fail("expected \"clip:name.wav\", got '" + j.get<std::string>() + "'");
    std::string name = j.get<std::string>().substr(kPrefix.size());
    // Load would turn a refused name into silence, so it is checked here to make the field fail
    // instead.
    if (!AudioClipCache::IsSafeName(name)) return ctx.Fail("bad clip name '" + name + "'");
    // A missing or broken sound file costs one error line and silence, never the scene.
    out = AudioClipCache::Get(name);
    return true;
}

}  // namespace bw
