#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

// The trail of footprints that leads the player on: each link reveals the next footprint and
// starts a fresh link on the owner; the counter lives on the owner, so a trail runs once per
// owner and level load, and two chains on one owner share it. When every footprint is out the
// last link waits 0.1 s and runs `atEnd` (takes down the marker of the place just finished).
struct FootprintTrail {
    // A footprint every 0.5 s, the first 0.5 s after the start.
    static bw::Routine Stepped(bw::Component& owner, int& helper,
                               const std::vector<bw::Ref<bw::SceneObject>>& steps,
                               std::function<void()> atEnd);
    // Every footprint in the frame it starts.
    static bw::Routine Instant(bw::Component& owner, int& helper,
                               const std::vector<bw::Ref<bw::SceneObject>>& steps,
                               std::function<void()> atEnd);

    static constexpr double kStepSeconds = 0.5;
    static constexpr double kEndSeconds = 0.1;

private:
    // Shows footprint `helper` and moves the counter on; false once the trail is complete.
    static bool RevealNext(bw::Component& owner, int& helper,
                           const std::vector<bw::Ref<bw::SceneObject>>& steps);
};
