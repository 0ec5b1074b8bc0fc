#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace bw {

// Work handed to the main thread: any thread may Post; the engine runs everything posted
// since the last frame, in order, at the start of the next frame.
class MainLoopExecutor {
public:
    void Post(std::function<void()> action);
    // Runs the actions posted before this call; actions they post wait for the next call.
    // Returns how many ran.
    size_t RunPending();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
};

}  // namespace bw
