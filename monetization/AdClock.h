#pragma once
#include <chrono>
#include <optional>

// Wall-clock UTC time for ad freshness (an app-open ad is good for four hours after it loaded).
// Tests and tools pin it to a time of their own and move it by hand. Main thread only.
class AdClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint UtcNow();

    // From now on UtcNow() answers `now` until moved or released.
    static void Set(TimePoint now);
    static void Advance(std::chrono::system_clock::duration by);
    // Back to the system clock.
    static void UseSystemClock();

private:
    static std::optional<TimePoint>& Pinned();
};
