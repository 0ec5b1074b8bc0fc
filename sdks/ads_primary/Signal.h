#pragma once
#include <functional>
#include <vector>

#include "sdks/SdkSupport.h"

namespace primaryads {

// An ad object's event: handlers run in the order they subscribed, on the main loop.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(Handler handler) {
        if (!handler) return;
        if (!first_)
            first_ = std::move(handler);
        else
            rest_.push_back(std::move(handler));
    }
    void Clear() {
        first_ = nullptr;
        rest_.clear();
    }
    size_t size() const { return (first_ ? 1 : 0) + rest_.size(); }

    // Raised by the SDK. Handlers may drop the very ad object that raises the event: the list is
    // copied first, and the rest are skipped once `alive()` reads false. A handler that throws
    // costs one error line; the others still run.
    template <class Alive>
    void Raise(const Alive& alive, const Args&... args) const {
        if (!first_) return;
        auto first = first_;
        auto rest = rest_;
        auto run = [&](const Handler& h) {
            if (!alive()) return false;
            sdksim::Guarded("primary ads: an event handler failed", [&] { h(args...); });
            return true;
        };
        if (!run(first)) return;
        for (auto& h : rest)
            if (!run(h)) return;
    }

private:
    // Most events have one handler (the adapter's): it is kept without a heap block, since a
    // new ad object with its three events is made for every load request.
    Handler first_;
    std::vector<Handler> rest_;
};

}  // namespace primaryads
