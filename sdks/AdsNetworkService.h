#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "sdks/AdsBehaviourDice.h"
#include "sdks/AdsBehaviourTimeline.h"

namespace sdksim {

// When a full-screen ad went up and how long it stays, on the unscaled game clock.
struct ScreenTime {
    double startedAt = 0.0;
    double duration = 0.0;

    // Its time is up: it ran to its end (the clock's sums are not exact).
    bool Over(double now) const { return now + 1e-7 >= startedAt + duration; }
    double Remaining(double now) const;
};

// What both simulated ad networks of one engine share: the unscaled game clock, the answers owed
// on it, their hand-over to the main-loop executor (which runs them in the same frame), and the
// network's own stream of random draws. Internal to the SDKs.
class AdsNetworkService : public bw::EngineService {
public:
    // Answers owed (tests, and the bound on them).
    size_t pending() const { return timeline_.size(); }

    // At most this many answers in flight; beyond it a load fails at once.
    static constexpr size_t kMaxInFlight = 1024;
    // At most this many answers delivered per frame; the rest wait for the next frames.
    static constexpr size_t kMaxAnswersPerFrame = 256;

protected:
    // `salt` keeps this network's draws apart from the other's under the same seed.
    AdsNetworkService(bw::Engine& engine, uint32_t salt);

    enum class InitState { NotStarted, Starting, Done };

    // The draws of the behaviour in force (fresh streams once another one is installed).
    AdsBehaviourDice& Dice();
    // Hands `action` to the engine's main-loop executor.
    void Post(std::function<void()> action);
    // Queues `action` to run `latency` seconds from now; false when too many are in flight. A
    // guarded answer is dropped once its guard has gone, and then no longer counts.
    bool Schedule(double latency, std::function<void()> action);
    bool Schedule(double latency, std::weak_ptr<void> guard, std::function<void()> action);
    // The start-up's answer: there is only one, so it is owed whatever the bound.
    void ScheduleStart(double latency, std::function<void()> action);
    // Hands every answer that is due to the main loop (at most kMaxAnswersPerFrame of them).
    void HandOverDue();
    double now() const { return engine_.unscaledTime(); }

private:
    // Room for one more answer, once the answers whose guard has gone are dropped.
    bool HasRoom();

    bw::Engine& engine_;
    uint32_t salt_;
    std::unique_ptr<AdsBehaviourDice> dice_;
    uint64_t diceGeneration_ = 0;
    AdsBehaviourTimeline timeline_;
};

}  // namespace sdksim
