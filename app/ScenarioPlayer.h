#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "engine/input/DesktopKeys.h"

namespace bw {
class UIButton;
}

// Plays a scenario file through the input layer: taps buttons, holds axes, presses keys,
// sends application state changes. Steps run at the first frame whose game clock (unscaled,
// since launch) reaches their time. A step whose target cannot be found writes one error line
// naming it, and the scenario goes on.
class ScenarioPlayer {
public:
    explicit ScenarioPlayer(Scenario scenario);

    // Called once per frame, in the input phase.
    void Tick();
    bool finished() const { return next_ >= scenario_.steps.size() && releases_.empty(); }

    // Steering to an object comes with gameplay; until a handler is set, walk_to is an error.
    using WalkTo = std::function<bool(const std::string& path, std::string& why)>;
    static void SetWalkToHandler(WalkTo handler);

    // The button a tap target names: "/path", "Type.Method" (a bound call, `arg` choosing among
    // bindings) or "Type.field" (the button on the object that field refers to).
    static bw::UIButton* FindButton(const std::string& target, const nlohmann::json* arg,
                                    std::string& why, unsigned lists = 1);

private:
    void Run(const ScenarioStep& step);
    void Fail(const ScenarioStep& step, const std::string& why);

    struct Release {
        double at;
        std::string axis;
        std::string key;  // a held key instead of an axis
    };
    Scenario scenario_;
    // Key steps play the keyboard: the same shortcuts, menu focus and movement rule.
    bw::DesktopKeys keys_{"scenario keys"};
    size_t next_ = 0;
    std::vector<Release> releases_;
};
