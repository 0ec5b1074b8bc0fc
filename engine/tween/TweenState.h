#pragma once
#include <cstdint>
#include <functional>
#include <memory>

// After <cstdint>: tweeny uses the fixed-width integer types without including it.
#include <tweeny/tweeny.h>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace bw {

// One running tween, owned by the TweenService; Tween handles only watch it. The factory
// fills in how to read the start, write a blend and write the exact end; the state does the
// timing, the easing (a tweeny curve from 0 to 1, sought by progress) and the callbacks.
class TweenState {
public:
    TweenState(std::shared_ptr<LifeToken> guard, float duration, uint64_t createdFrame);

    // Reads the start value(s) once, when the delay is over.
    std::function<void()> capture;
    // Writes the blend between start and end for an eased factor k (0 start, 1 end; some
    // curves overshoot).
    std::function<void(double k)> apply;
    // Writes the end value exactly.
    std::function<void()> applyEnd;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    void SetEase(Ease e);
    Ease ease() const { return ease_; }
    // Ignored once the tween has started moving.
    void SetDelay(float seconds);
    bool unscaled = false;

    // Advances by `dt` seconds. Returns false once the tween has ended: completed, killed or
    // its target destroyed. Callback exceptions pass through (the service logs and kills).
    bool Advance(float dt);
    // Ends the tween; with `complete` the target jumps to the end value first and the update
    // and completion callbacks run (only while the target lives).
    void Kill(bool complete);

    bool finished() const { return finished_; }
    bool targetAlive() const { return guard_ && guard_->alive; }
    const LifeToken* guard() const { return guard_.get(); }
    uint64_t createdFrame() const { return createdFrame_; }
    float duration() const { return duration_; }
    // Elapsed share of the duration, 0..1 (0 during the delay).
    float progress() const;

private:
    void Start();
    void Finish();

    std::shared_ptr<LifeToken> guard_;
    float duration_;
    uint64_t createdFrame_;
    Ease ease_ = Ease::OutQuad;
    float delayLeft_ = 0.0f;
    double elapsed_ = 0.0;
    bool started_ = false;
    bool finished_ = false;
    tweeny::tween<double> curve_;
};

}  // namespace bw
