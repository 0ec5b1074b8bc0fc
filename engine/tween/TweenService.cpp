#include "engine/tween/TweenService.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace bw {

TweenService::TweenService(Engine& engine) : engine_(engine) {
    engine_.AddHook(Phase::Tweens, [this] { Advance(); });
}

void TweenService::Add(std::shared_ptr<TweenState> tween) {
    if (tween) tweens_.push_back(std::move(tween));
}

void TweenService::Advance() {
    // Callbacks may add tweens (they wait for the next frame) or end any tween.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> t = tweens_[i];
        if (t->finished() || t->createdFrame() == engine_.frame()) continue;
        float dt = t->unscaled ? engine_.unscaledDeltaTime() : engine_.deltaTime();
        try {
            t->Advance(dt);
        } catch (const std::exception& e) {
            // One line, not one per frame: the tween that failed is over.
            Log::Error(std::string("tween callback failed: ") + e.what());
            t->Kill(false);
        } catch (...) {
            Log::Error("tween callback failed: unknown exception");
            t->Kill(false);
        }
    }
    std::erase_if(tweens_, [](const auto& t) { return t->finished(); });
}

int TweenService::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    const LifeToken* token = target->lifeToken().get();
    // Copied: completion callbacks may start new tweens on the same target.
    auto list = tweens_;
    int n = 0;
    for (auto& t : list) {
        if (t->finished() || t->guard() != token) continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

int TweenService::KillAll(bool complete) {
    auto list = tweens_;
    int n = 0;
    for (auto& t : list) {
        if (t->finished()) continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

size_t TweenService::activeCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const auto& t) { return !t->finished(); }));
}

}  // namespace bw
