#include "engine/tween/TweenState.h"

#include <cmath>

namespace bw {
namespace {

// The curve runs over a fixed number of tweeny time units; seeking by progress makes the
// real duration irrelevant to it. tweeny keeps durations in 16 bits and truncates to whole
// units, so a large count keeps the rounding far below a frame.
constexpr uint16_t kCurveUnits = 60000;
// Float frame times summed over a tween may fall a hair short of its duration.
constexpr double kEndEpsilon = 1e-6;

template <class E>
tweeny::tween<double> Curve(E easing) {
    return tweeny::from(0.0).to(1.0).during(kCurveUnits).via(easing);
}

tweeny::tween<double> MakeCurve(Ease e) {
    using tweeny::easing;
    switch (e) {
        case Ease::Linear:
            return Curve(easing::linear);
        case Ease::InQuad:
            return Curve(easing::quadraticIn);
        case Ease::OutQuad:
            return Curve(easing::quadraticOut);
        case Ease::InOutQuad:
            return Curve(easing::quadraticInOut);
        case Ease::InCubic:
            return Curve(easing::cubicIn);
        case Ease::OutCubic:
            return Curve(easing::cubicOut);
        case Ease::InOutCubic:
            return Curve(easing::cubicInOut);
        case Ease::InQuart:
            return Curve(easing::quarticIn);
        case Ease::OutQuart:
            return Curve(easing::quarticOut);
        case Ease::InOutQuart:
            return Curve(easing::quarticInOut);
        case Ease::InQuint:
            return Curve(easing::quinticIn);
        case Ease::OutQuint:
            return Curve(easing::quinticOut);
        case Ease::InOutQuint:
            return Curve(easing::quinticInOut);
        case Ease::InSine:
            return Curve(easing::sinusoidalIn);
        case Ease::OutSine:
            return Curve(easing::sinusoidalOut);
        case Ease::InOutSine:
            return Curve(easing::sinusoidalInOut);
        case Ease::InExpo:
            return Curve(easing::exponentialIn);
        case Ease::OutExpo:
            return Curve(easing::exponentialOut);
        case Ease::InOutExpo:
            return Curve(easing::exponentialInOut);
        case Ease::InCirc:
            return Curve(easing::circularIn);
        case Ease::OutCirc:
            return Curve(easing::circularOut);
        case Ease::InOutCirc:
            return Curve(easing::circularInOut);
        case Ease::InBack:
            return Curve(easing::backIn);
        case Ease::OutBack:
            return Curve(easing::backOut);
        case Ease::InOutBack:
            return Curve(easing::backInOut);
        case Ease::InElastic:
            return Curve(easing::elasticIn);
        case Ease::OutElastic:
            return Curve(easing::elasticOut);
        case Ease::InOutElastic:
            return Curve(easing::elasticInOut);
        case Ease::InBounce:
            return Curve(easing::bounceIn);
        case Ease::OutBounce:
            return Curve(easing::bounceOut);
        case Ease::InOutBounce:
            return Curve(easing::bounceInOut);
    }
    return Curve(easing::quadraticOut);
}

// Runs a callback held in `slot` without letting it destroy itself: a callback may kill its
// own tween (which clears the slots) or set a new one while it runs.
template <class... A>
void RunSlot(std::function<void(A...)>& slot, const bool& finished, A... args) {
    if (!slot) return;
    auto fn = std::move(slot);
    slot = nullptr;
    fn(args...);
    if (!finished && !slot) slot = std::move(fn);
}

float SaneSeconds(float s) {
    return std::isfinite(s) && s > 0.0f ? s : 0.0f;
}

}  // namespace

TweenState::TweenState(std::shared_ptr<LifeToken> guard, float duration, uint64_t createdFrame)
    : guard_(std::move(guard)),
      duration_(SaneSeconds(duration)),
      createdFrame_(createdFrame),
      curve_(MakeCurve(ease_)) {}

void TweenState::SetEase(Ease e) {
    if (e == ease_) return;
    ease_ = e;
    curve_ = MakeCurve(e);
}

void TweenState::SetDelay(float seconds) {
    if (!started_ && !finished_) delayLeft_ = SaneSeconds(seconds);
}

float TweenState::progress() const {
    if (finished_) return 1.0f;
    if (!started_ || duration_ <= 0.0f) return 0.0f;
    return static_cast<float>(std::min(1.0, elapsed_ / duration_));
}

void TweenState::Start() {
    started_ = true;
    RunSlot(capture, finished_);
    capture = nullptr;
}

void TweenState::Finish() {
    finished_ = true;
    // Closures may hold shared state of the caller; let it go as soon as the tween ends.
    capture = nullptr;
    apply = nullptr;
    applyEnd = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
}

bool TweenState::Advance(float dt) {
    if (finished_) return false;
    if (!targetAlive()) {
        Finish();
        return false;
    }
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.0f) return true;
        dt = -delayLeft_;  // what is left of this frame moves the tween
        delayLeft_ = 0.0f;
    }
    if (!started_) {
        Start();
        if (finished_ || !targetAlive()) {
            Finish();
            return false;
        }
    }
    elapsed_ += dt;
    if (elapsed_ + kEndEpsilon >= duration_) {
        Kill(true);
        return false;
    }
    double k = curve_.seek(static_cast<float>(elapsed_ / duration_));
    RunSlot(apply, finished_, k);
    if (finished_ || !targetAlive()) {
        Finish();
        return false;
    }
    RunSlot(onUpdate, finished_);
    if (finished_ || !targetAlive()) {
        Finish();
        return false;
    }
    return true;
}

void TweenState::Kill(bool complete) {
    if (finished_) return;
    if (!complete || !targetAlive()) {
        Finish();
        return;
    }
    // Taken out first: a callback that kills this tween again must find it ended.
    auto end = std::move(applyEnd);
    auto update = std::move(onUpdate);
    auto done = std::move(onComplete);
    Finish();
    if (end && targetAlive()) end();
    if (update && targetAlive()) update();
    if (done && targetAlive()) done();
}

}  // namespace bw
