/*
 * Drives coroutines that wait on the engine's clock. Each awaiter's await_suspend records in the
 * promise what the routine waits for; Tick compares that with the current engine's time and frame,
 * clears it and resumes the body up to its next wait. A child routine is owned by its parent's
 * promise and advances only through the parent's Tick.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"

namespace bw {

namespace {
// Slack for summed frame times: with resumeAt 1.5, a clock at 1.49999995 already counts as arrived
// instead of costing another frame.
constexpr double kTimeEpsilon = 1e-7;
}

// Destroys the frame held so far and empties the source, so that each coroutine frame has one
// owner and is destroyed once.
Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::done() const {
    return !handle_ || handle_.done();
}

// Hands the error over once. Tick returns early on a finished routine, so an error from the
// synchronous first part can be fetched only here.
std::exception_ptr Routine::TakeError() {
    if (!handle_) return nullptr;
    auto e = handle_.promise().error;
    handle_.promise().error = nullptr;
    return e;
}

bool Routine::Tick() {
    if (done()) return true;
    auto& p = handle_.promise();
    const Engine& e = Engine::Current();
    switch (p.wait) {
        case detail::WaitKind::None:
            break;
        case detail::WaitKind::Seconds:
            // The frame test makes even a zero wait begun in frame 10 last until frame 11.
            if (e.frame() <= p.waitFrame || e.time() + kTimeEpsilon < p.resumeAt) return false;
            break;
        case detail::WaitKind::RealSeconds:
            if (e.frame() <= p.waitFrame || e.unscaledTime() + kTimeEpsilon < p.resumeAt)
                return false;
            break;
        case detail::WaitKind::Frame:
            if (e.frame() <= p.waitFrame) return false;
            break;
        case detail::WaitKind::Until:
            // The predicate isn't called in the frame that began the wait.
            if (e.frame() <= p.waitFrame || !p.until || !p.until()) return false;
            break;
        case detail::WaitKind::Child:
            // Once the child has ended, the parent resumes within this same Tick.
            if (p.child && !p.child->Tick()) return false;
            break;
    }
    // Cleared before resuming, because the body may set its next wait during resume() and clearing
    // afterwards would wipe it.
    p.wait = detail::WaitKind::None;
    p.child.reset();
    p.until = nullptr;
    handle_.resume();
    if (p.error) {
        auto err = p.error;
        p.error = nullptr;
        std::rethrow_exception(err);
    }
    return handle_.done();
}

Routine::ChildAwaiter Routine::operator co_await() && {
    return ChildAwaiter{std::move(*this)};
}

void Routine::ChildAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = detail::WaitKind::Child;
    // The child moves into the promise, where Tick can reach it. It has already run to its first
    // wait; one that finished there never gets here, since await_ready is true.
    p.child = std::make_unique<Routine>(std::move(child));
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    const Engine& e = Engine::Current();
    p.wait = detail::WaitKind::Seconds;
    p.resumeAt = e.time() + seconds;
    p.waitFrame = e.frame();
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    const Engine& e = Engine::Current();
    p.wait = detail::WaitKind::RealSeconds;
    p.resumeAt = e.unscaledTime() + seconds;
    p.waitFrame = e.frame();
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = detail::WaitKind::Frame;
    p.waitFrame = Engine::Current().frame();
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = detail::WaitKind::Until;
    p.until = std::move(pred);
    p.waitFrame = Engine::Current().frame();
}

}  // namespace bw
