#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace sdksim {

// The answers a simulated network owes, ordered by when they are due on the unscaled game clock
// (ties in the order they were scheduled). An entry may be guarded by a weak pointer: once its
// target is gone the entry is dropped unanswered.
class AdsBehaviourTimeline {
public:
    using Action = std::function<void()>;

    void Schedule(double due, Action action);
    void Schedule(double due, std::weak_ptr<void> guard, Action action);

    // Removes and returns the actions due at `now` whose guard is still alive, earliest first,
    // at most `max` of them (the rest stay for the next call).
    std::vector<Action> TakeDue(double now, size_t max);

    // Drops every entry whose guard has gone.
    void Prune();
    size_t size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        bool guarded = false;
        std::weak_ptr<void> guard;
        Action action;
    };
    std::multimap<std::pair<double, uint64_t>, Entry> entries_;
    uint64_t next_ = 0;
};

}  // namespace sdksim
