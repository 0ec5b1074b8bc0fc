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
        if (handler) handlers_.push_back(std::move(handler));
    }
    void Clear() { handlers_.clear(); }
    size_t size() const { return handlers_.size(); }

    // Raised by the SDK. Handlers may drop the very ad object that raises the event: the list is
    // copied first, and the rest are skipped once `alive()` reads false. A handler that throws
    // costs one error line; the others still run.
    template <class Alive>
    void Raise(const Alive& alive, const Args&... args) const {
        auto handlers = handlers_;
        for (auto& h : handlers) {
            if (!alive()) return;
            sdksim::Guarded("primary ads: an event handler failed", [&] { h(args...); });
        }
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace primaryads
