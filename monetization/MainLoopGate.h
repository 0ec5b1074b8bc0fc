#pragma once
#include <functional>
#include <memory>
#include <thread>

namespace bw {
class MainLoopExecutor;
}

// Brings ad SDK callbacks onto the engine's main loop before they touch game objects. Made on
// the main thread: work arriving there runs at once, work arriving on any other thread is
// posted to the engine's executor and runs at the start of the next frame. Work whose owner
// has gone by then (see Guard) is dropped.
class MainLoopGate {
public:
    // Captures the current thread as the main one and the current engine's executor.
    MainLoopGate();
    ~MainLoopGate();
    MainLoopGate(const MainLoopGate&) = delete;
    MainLoopGate& operator=(const MainLoopGate&) = delete;

    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

    // Runs `work` now when on the main thread, else on the main loop's next frame, and only
    // while this gate (and so its owner) still exists.
    void Run(std::function<void()> work);

private:
    std::thread::id mainThread_;
    bw::MainLoopExecutor* executor_;
    std::shared_ptr<bool> alive_;
};
