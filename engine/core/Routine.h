#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include "engine/core/Coroutine.h"

namespace bw {

class Routine;

namespace detail {

struct RoutinePromise;

enum class WaitKind { None, Seconds, RealSeconds, Frame, Child, Until };

}  // namespace detail

// A delayed routine: a coroutine that runs synchronously up to its first wait and is then
// resumed by the engine, once per frame at most, after the frame callbacks. Waits measure
// scaled game time unless they say otherwise. Start one with Component::StartCoroutine.
class Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool done() const;
    // An exception that escaped the routine's body (e.g. in its synchronous first part).
    std::exception_ptr TakeError();
    // Resumes the routine if what it waits for has happened. Returns true when it has ended.
    // Rethrows an exception that escaped the routine's body.
    bool Tick();

    // `co_await Other()` inside a routine waits until Other has run to its end.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle handle_ = nullptr;
};

namespace detail {

struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0;
    uint64_t waitFrame = 0;
    std::unique_ptr<Routine> child;
    std::function<bool()> until;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    co::suspend_never initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
};

}  // namespace detail

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const { return child.done(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};

// co_await WaitForSeconds{1.5}: resumes on the first frame at least 1.5 s of scaled time
// later (never in the frame that started the wait).
struct WaitForSeconds {
    double seconds;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// The same on unscaled time: runs while the game is paused.
struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// co_await NextFrame{}: resumes in the next frame.
struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// co_await WaitUntil{pred}: resumes on the first frame where pred() is true.
struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};

}  // namespace bw
