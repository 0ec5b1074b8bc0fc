#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenState.h"

namespace bw {

// Runs every tween of an engine: once per frame, in the tween phase, on the scaled frame time
// (or the unscaled one for tweens that ask for it), in the order they were made. A tween made
// during a frame first moves in the next one, so a 3 s tween started at time T ends when the
// clock reaches T + 3.
class TweenService : public EngineService {
public:
    explicit TweenService(Engine& engine);

    void Add(std::shared_ptr<TweenState> tween);
    // Ends the tweens whose target is `target` (see TweenState::Kill). Returns how many.
    int KillTweensOf(const Object* target, bool complete);
    int KillAll(bool complete);
    // Tweens that have not ended yet.
    size_t activeCount() const;

    // Engine hook.
    void Advance();

private:
    Engine& engine_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace bw
