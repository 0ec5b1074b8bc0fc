/*
 * Turns latencies into due times on the unscaled clock, holds the answers in the timeline and
 * passes the due ones to the engine's executor. The random streams are made on first use and
 * replaced when another behaviour is in force. Everything scheduled here waits until HandOverDue
 * is called.
 */
#include "sdks/AdsNetworkService.h"

#include <algorithm>

#include "sdks/AdsBehaviour.h"

namespace sdksim {

double ScreenTime::Remaining(double now) const {
    return std::max(0.0, startedAt + duration - now);
}

AdsNetworkService::AdsNetworkService(bw::Engine& engine, uint32_t salt)
    : engine_(engine), salt_(salt) {}

AdsBehaviourDice& AdsNetworkService::Dice() {
    // Read the generation first: an Install racing with this leaves a stale generation, which
    // only means the next request looks again.
    const uint64_t generation = AdsBehaviour::Generation();
    if (dice_ && diceGeneration_ == generation) return *dice_;
    auto current = AdsBehaviour::Current();
    // A changed generation alone does not restart the draws: if the behaviour is still the same
    // object, the streams carry on where they were.
    if (!dice_ || dice_->behaviourPtr() != current)
        dice_ = std::make_unique<AdsBehaviourDice>(std::move(current), salt_);
    diceGeneration_ = generation;
    return *dice_;
}

void AdsNetworkService::Post(std::function<void()> action) {
    engine_.executor().Post(std::move(action));
}

// Pruning walks the whole timeline, so it is done only once the bound is reached.
bool AdsNetworkService::HasRoom() {
    if (timeline_.size() >= kMaxInFlight) timeline_.Prune();
    return timeline_.size() < kMaxInFlight;
}

bool AdsNetworkService::Schedule(double latency, std::function<void()> action) {
    if (!HasRoom()) return false;
    timeline_.Schedule(now() + latency, std::move(action));
    return true;
}

bool AdsNetworkService::Schedule(double latency, std::weak_ptr<void> guard,
                                 std::function<void()> action) {
    if (!HasRoom()) return false;
    timeline_.Schedule(now() + latency, std::move(guard), std::move(action));
    return true;
}

// Skips HasRoom, yet the entry still counts towards the bound for later answers.
void AdsNetworkService::ScheduleStart(double latency, std::function<void()> action) {
    timeline_.Schedule(now() + latency, std::move(action));
}

// The guard is checked here, as the answer leaves the timeline, and not again when the executor
// runs it.
void AdsNetworkService::HandOverDue() {
    for (auto& action : timeline_.TakeDue(now(), kMaxAnswersPerFrame))
        Post(std::move(action));
}

}  // namespace sdksim
