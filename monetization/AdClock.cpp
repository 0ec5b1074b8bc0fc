/*
 * Keeps one optional pinned time that UtcNow prefers to the system clock; Advance on an unpinned
 * clock pins it at the current time plus the step.
 */
#include "monetization/AdClock.h"

std::optional<AdClock::TimePoint>& AdClock::Pinned() {
    static std::optional<TimePoint> pinned;
    return pinned;
}

AdClock::TimePoint AdClock::UtcNow() {
    const auto& pinned = Pinned();
    return pinned ? *pinned : std::chrono::system_clock::now();
}

void AdClock::Set(TimePoint now) {
    Pinned() = now;
}

void AdClock::Advance(std::chrono::system_clock::duration by) {
    Pinned() = UtcNow() + by;
}

void AdClock::UseSystemClock() {
    Pinned().reset();
}
