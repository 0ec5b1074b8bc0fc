#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationParameter.h"
#include "engine/anim/AnimationTransition.h"
#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

namespace bw {

// Bool flags, triggers, floats and ints that game code sets and the renderer animates from,
// with an optional small state machine. A trigger stays set until a transition consumes it
// or code resets it. The trace gets `anim` events: {object, trigger} each time a trigger is
// fired, {object, flag, value} when a bool flag changes.
class AnimationController : public Component {
public:
    // Designer data.
    std::string controller;                        // which rig/animation set this drives
    std::vector<AnimationParameter> parameters;    // declared parameters and their defaults
    std::string defaultState;                      // the state machine's entry state
    std::vector<AnimationTransition> transitions;  // evaluated in order, one per frame

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // How many times the trigger was fired since the controller was created.
    int TriggerCount(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    // The state machine: the current state and how long it has lasted (scaled seconds).
    const std::string& currentState() const { return entered_ ? state_ : defaultState; }
    double stateTime() const { return stateTime_; }
    // Jumps to a state at once.
    void Play(const std::string& state);

    void LateUpdate() override;

    template <class B>
    static void Describe(B& t) {
        t.field("controller", &AnimationController::controller);
        t.field("parameters", &AnimationController::parameters);
        t.field("defaultState", &AnimationController::defaultState);
        t.field("transitions", &AnimationController::transitions);
    }

private:
    bool Matches(const AnimationTransition& tr) const;
    const AnimationParameter* Declared(const std::string& name) const;

    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
    std::map<std::string, int> fired_;
    std::map<std::string, float> floats_;
    std::string state_;
    double stateTime_ = 0.0;
    bool entered_ = false;
};

}  // namespace bw
