#include "engine/gl/StaticShadows.h"

#include <algorithm>
#include <cstddef>

namespace bw {

void StaticShadows::Begin(const glm::mat4& lightViewProj) {
    ++frame_;
    still_ = 0;
    // A map seen from elsewhere holds other depths: every texel of the copy is stale.
    dirty_ = !valid_ || lightViewProj != lightViewProj_;
    lightViewProj_ = lightViewProj;
}

bool StaticShadows::Add(Key key, const void* mesh, const glm::mat4& model) {
    if (!key.owner) return false;
    Track& t = tracks_[key];
    // Drawn twice in a frame: only the first is followed, the other is drawn as a mover.
    if (t.seen == frame_) return false;
    bool kept = t.seen + 1 == frame_ && t.mesh == mesh && t.model == model;
    if (kept) {
        if (t.stillFrames < kSettleFrames) ++t.stillFrames;
    } else {
        t.mesh = mesh;
        t.model = model;
        t.stillFrames = 0;
    }
    t.seen = frame_;
    bool still = t.stillFrames >= kSettleFrames;
    if (still != t.inCopy) dirty_ = true;
    if (still) ++still_;
    return still;
}

bool StaticShadows::End() {
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (it->second.seen == frame_) {
            ++it;
            continue;
        }
        // Gone (hidden, destroyed, out of the scene): its shadow must leave the copy.
        if (it->second.inCopy) dirty_ = true;
        it = tracks_.erase(it);
    }
    if (!dirty_) return false;
    for (auto& [key, t] : tracks_)
        t.inCopy = t.stillFrames >= kSettleFrames;
    valid_ = true;
    dirty_ = false;
    return true;
}

void StaticShadows::Reset() {
    tracks_.clear();
    valid_ = false;
    dirty_ = true;
    still_ = 0;
}

namespace {

glm::ivec4 Union(glm::ivec4 a, glm::ivec4 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

}  // namespace

void DirtyRects::Add(glm::ivec4 r) {
    if (r.x >= r.z || r.y >= r.w) return;
    for (size_t i = 0; i < rects_.size();) {
        const glm::ivec4& e = rects_[i];
        bool overlap = r.x < e.z && e.x < r.z && r.y < e.w && e.y < r.w;
        if (!overlap) {
            ++i;
            continue;
        }
        // The merged patch may now reach others: look again from the start.
        r = Union(r, e);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
    }
    rects_.push_back(r);
    if (rects_.size() > kMax) {
        glm::ivec4 all = rects_[0];
        for (const glm::ivec4& e : rects_)
            all = Union(all, e);
        rects_.assign(1, all);
    }
}

}  // namespace bw
