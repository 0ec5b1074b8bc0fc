/*
 * Reveals footprints through a chain of short routines, each showing one entry and starting its
 * successor on the owner. The counter and the list are passed by reference through every link, so
 * both must outlive the whole chain.
 */
#include "tasks/FootprintTrail.h"

#include <string>

#include "engine/core/Log.h"

bool FootprintTrail::RevealNext(bw::Component& owner, int& helper,
                                const std::vector<bw::Ref<bw::SceneObject>>& steps) {
    if (helper < 0 || helper >= static_cast<int>(steps.size())) return false;
    if (auto* step = steps[static_cast<size_t>(helper)].get())
        step->SetActive(true);
    else  // a hole in the designer's list: the rest of the trail still shows
        bw::Log::Error(owner.gameObject()->path() + ": footprint " + std::to_string(helper) +
                       " is not set up");
    // Moves on past a hole too; otherwise the next link would meet the same entry again and the
    // chain would not end.
    ++helper;
    return true;
}

bw::Routine FootprintTrail::Stepped(bw::Component& owner, int& helper,
                                    const std::vector<bw::Ref<bw::SceneObject>>& steps,
                                    std::function<void()> atEnd) {
    // With three footprints they show at 0.5, 1.0 and 1.5 s; the fourth link finds none at 2.0 s
    // and atEnd runs at 2.1 s.
    co_await bw::WaitForSeconds{kStepSeconds};
    if (RevealNext(owner, helper, steps)) {
        owner.StartCoroutine(Stepped(owner, helper, steps, std::move(atEnd)));
        co_return;
    }
    co_await bw::WaitForSeconds{kEndSeconds};
    if (atEnd) atEnd();
}

bw::Routine FootprintTrail::Instant(bw::Component& owner, int& helper,
                                    const std::vector<bw::Ref<bw::SceneObject>>& steps,
                                    std::function<void()> atEnd) {
    if (RevealNext(owner, helper, steps)) {
        owner.StartCoroutine(Instant(owner, helper, steps, std::move(atEnd)));
        co_return;
    }
    co_await bw::WaitForSeconds{kEndSeconds};
    if (atEnd) atEnd();
}
