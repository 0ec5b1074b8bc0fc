#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace bw {

// A run-time event of a UI control (a button's click, a slider's change): handlers that code
// adds and removes, apart from the bindings written in the scene file.
template <class... Args>
class UIEvent {
public:
    using Handler = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    // A handler that touches no scene object, or only through Refs.
    ListenerId AddListener(Handler handler) { return Add(std::move(handler), nullptr); }
    // A handler that belongs to `owner` (usually the component adding it, capturing `this`):
    // it is skipped and dropped once the owner is destroyed, so it never runs on a dead object.
    ListenerId AddListener(const Object* owner, Handler handler) {
        return Add(std::move(handler), owner ? owner->lifeToken() : nullptr);
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const {
        size_t n = 0;
        for (const auto& e : listeners_)
            if (e.live()) ++n;
        return n;
    }

    // Runs the live handlers in the order they were added, each through `run` (which gets a
    // callable; the UI passes one that turns an escaped exception into an error line). The
    // list is taken before any runs, so handlers that add or remove listeners change the next
    // invocation, not this one; a handler whose owner died meanwhile is skipped.
    template <class Run>
    void InvokeWith(Run&& run, Args... args) {
        std::erase_if(listeners_, [](const Entry& e) { return !e.live(); });
        std::vector<Entry> now = listeners_;
        for (const auto& e : now)
            if (e.live()) run([&] { e.handler(args...); });
    }
    void Invoke(Args... args) {
        InvokeWith([](auto&& call) { call(); }, args...);
    }

private:
    struct Entry {
        ListenerId id;
        Handler handler;
        bool owned;
        std::shared_ptr<LifeToken> owner;
        bool live() const { return !owned || (owner && owner->alive); }
    };
    ListenerId Add(Handler handler, std::shared_ptr<LifeToken> owner) {
        ListenerId id = nextId_++;
        if (!handler) return id;
        bool owned = owner != nullptr;
        listeners_.push_back({id, std::move(handler), owned, std::move(owner)});
        return id;
    }

    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace bw
