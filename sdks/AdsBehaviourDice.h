#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "sdks/AdsBehaviour.h"

namespace sdksim {

// The random draws of one simulated network: one stream per rule of the behaviour plus one for
// the defaults, each seeded from the file (never from the clock), so that a run repeats exactly.
// Draws are made only for probabilities strictly between 0 and 1.
class AdsBehaviourDice {
public:
    // `salt` keeps the two networks' streams apart under the same seed.
    AdsBehaviourDice(std::shared_ptr<const AdsBehaviour> behaviour, uint32_t salt);

    // The behaviour these streams belong to.
    const AdsBehaviour& behaviour() const { return *behaviour_; }
    const std::shared_ptr<const AdsBehaviour>& behaviourPtr() const { return behaviour_; }

    // True with probability `p`, from the stream of `rule` (-1 for the defaults).
    bool Chance(int rule, double p);

private:
    std::shared_ptr<const AdsBehaviour> behaviour_;
    std::vector<std::mt19937> streams_;
};

}  // namespace sdksim
