/*
 * Keeps the owed answers in a map keyed by due time and then a running number, so taking from the
 * front gives the earliest first and ties in scheduling order.
 */
#include "sdks/AdsBehaviourTimeline.h"

namespace sdksim {
namespace {
// Absorbs rounding in summed clock times: at now = 1.0, an answer due at 1.00000005 is already
// taken.
constexpr double kEpsilon = 1e-7;
}

void AdsBehaviourTimeline::Schedule(double due, Action action) {
    entries_.emplace(std::make_pair(due, next_++), Entry{false, {}, std::move(action)});
}

void AdsBehaviourTimeline::Schedule(double due, std::weak_ptr<void> guard, Action action) {
    entries_.emplace(std::make_pair(due, next_++),
                     Entry{true, std::move(guard), std::move(action)});
}

std::vector<AdsBehaviourTimeline::Action> AdsBehaviourTimeline::TakeDue(double now, size_t max) {
    std::vector<Action> out;
    auto it = entries_.begin();
    while (it != entries_.end() && out.size() < max && it->first.first <= now + kEpsilon) {
        // An entry whose guard has expired is erased without using up one of the `max` places.
        if (!it->second.guarded || !it->second.guard.expired())
            out.push_back(std::move(it->second.action));
        it = entries_.erase(it);
    }
    return out;
}

void AdsBehaviourTimeline::Prune() {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.guarded && it->second.guard.expired() ? entries_.erase(it) : ++it;
}

}  // namespace sdksim
