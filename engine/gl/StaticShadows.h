#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

namespace bw {

// Which shadow casters may come from a kept copy of the sun's depth map, and when that copy is
// out of date. Walls, floors and furniture stand still for whole levels: drawn into the copy once,
// they cost a copy per frame instead of a redraw. A caster counts as still once it has kept its
// mesh and place for a while; whatever moves (bodies, carried things, the car, an opening door)
// is drawn fresh every frame on top of the copy.
class StaticShadows {
public:
    // A caster's identity from frame to frame: what draws it and which of its parts. A null
    // owner never counts as still (body parts, posed anew every frame).
    struct Key {
        const void* owner = nullptr;
        uint32_t part = 0;
        bool operator==(const Key& o) const { return owner == o.owner && part == o.part; }
    };

    // Frames a caster must keep its place before it joins the copy.
    static constexpr uint32_t kSettleFrames = 30;

    // Starts a frame whose map is seen through `lightViewProj`.
    void Begin(const glm::mat4& lightViewProj);
    // One caster of this frame; true when it is drawn from the copy.
    bool Add(Key key, const void* mesh, const glm::mat4& model);
    // Ends the frame: true when the copy must be drawn again (with the casters Add called still)
    // before it is used.
    bool End();
    // Forgets everything: the next frame redraws the copy once its casters have settled again.
    void Reset();

    size_t stillCount() const { return still_; }

private:
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.owner) ^ (static_cast<size_t>(k.part) * 0x9E3779B9u);
        }
    };
    struct Track {
        const void* mesh = nullptr;
        glm::mat4 model{1.0f};
        uint32_t stillFrames = 0;
        uint64_t seen = 0;
        bool inCopy = false;  // part of the copy as it was last drawn
    };
    std::unordered_map<Key, Track, KeyHash> tracks_;
    glm::mat4 lightViewProj_{0.0f};
    uint64_t frame_ = 0;
    bool dirty_ = true;
    bool valid_ = false;
    size_t still_ = 0;
};

// The parts of the map drawn over the copy in a frame (x0, y0, x1, y1 in texels, the ends past
// the last), to be put back from the copy before the next frame's movers: a few small patches
// instead of the whole map. Overlapping patches merge; past kMax they become one.
class DirtyRects {
public:
    static constexpr size_t kMax = 8;
    void Add(glm::ivec4 r);
    void Clear() { rects_.clear(); }
    const std::vector<glm::ivec4>& rects() const { return rects_; }

private:
    std::vector<glm::ivec4> rects_;
};

}  // namespace bw
