/*
 * Queues callables under a mutex and runs them in batches with the mutex released, so an action
 * may itself call Post without deadlocking.
 */
#include "engine/core/MainLoopExecutor.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace bw {

void MainLoopExecutor::Post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

size_t MainLoopExecutor::RunPending() {
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return 0;
        // running_ was cleared after the previous batch, so the swap leaves queue_ empty and lets
        // both vectors reuse their capacity.
        running_.swap(queue_);
    }
    size_t n = running_.size();
    for (auto& action : running_) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("main-loop action failed: ") + e.what());
        } catch (...) {
            Log::Error("main-loop action failed");
        }
    }
    running_.clear();
    return n;
}

size_t MainLoopExecutor::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace bw
