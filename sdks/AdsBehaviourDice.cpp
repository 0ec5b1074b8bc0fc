#include "sdks/AdsBehaviourDice.h"

namespace sdksim {

AdsBehaviourDice::AdsBehaviourDice(std::shared_ptr<const AdsBehaviour> behaviour, uint32_t salt)
    : behaviour_(std::move(behaviour)) {
    const auto& rules = behaviour_->rules();
    streams_.reserve(rules.size() + 1);
    // seed_seq and mt19937 are fully specified by the standard: the same file gives the same
    // draws with any standard library.
    std::seed_seq base{behaviour_->seed(), salt, 0u};
    streams_.emplace_back(base);
    for (size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].seed) {
            std::seed_seq s{*rules[i].seed, salt};
            streams_.emplace_back(s);
        } else {
            std::seed_seq s{behaviour_->seed(), salt, static_cast<uint32_t>(i + 1)};
            streams_.emplace_back(s);
        }
    }
}

bool AdsBehaviourDice::Chance(int rule, double p) {
    if (p >= 1.0) return true;
    if (p <= 0.0) return false;
    size_t index = rule < 0 ? 0 : static_cast<size_t>(rule) + 1;
    if (index >= streams_.size()) index = 0;
    // The raw 32-bit output, not a distribution: distributions differ between libraries.
    double u = static_cast<double>(streams_[index]()) / 4294967296.0;
    return u < p;
}

}  // namespace sdksim
