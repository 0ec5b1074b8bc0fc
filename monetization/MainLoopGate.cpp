/*
 * Runs work at once on the constructing thread or when no engine was current, and otherwise posts
 * it to the executor.
 */
#include "monetization/MainLoopGate.h"

#include "engine/core/Engine.h"

MainLoopGate::MainLoopGate()
    : mainThread_(std::this_thread::get_id()),
      executor_(bw::Engine::HasCurrent() ? &bw::Engine::Current().executor() : nullptr),
      alive_(std::make_shared<bool>(true)) {}

MainLoopGate::~MainLoopGate() {
    *alive_ = false;
}

void MainLoopGate::Run(std::function<void()> work) {
    if (!work) return;
    if (OnMainThread() || !executor_) {
        work();
        return;
    }
    // Posted work holds the flag weakly, so it can outlive the gate without touching it.
    std::weak_ptr<bool> alive = alive_;
    executor_->Post([alive, work = std::move(work)] {
        if (auto a = alive.lock(); a && *a) work();
    });
}
