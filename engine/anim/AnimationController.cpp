/*
 * Keeps named flags, triggers and floats in maps and steps a small state machine from them in
 * LateUpdate. Game code writes the maps through the setters; the frame step then tests the
 * transitions against them and enters a new state through Play. A flag or float that was never set
 * is looked up among the declared parameters instead.
 */
#include "engine/anim/AnimationController.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"

namespace bw {

// Values not set yet read as the declared default, so setting one before the controller's
// object was ever active is not undone later.
const AnimationParameter* AnimationController::Declared(const std::string& name) const {
    // With duplicate names the first entry wins. The pointer returned points into `parameters`, so
    // it must not outlive a change to that vector.
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

void AnimationController::SetBool(const std::string& name, bool value) {
    // Read before the write: afterwards the stored value hides the declared default. With a
    // default of true, a first SetBool(true) is stored but sends no event.
    bool old = GetBool(name);
    bools_[name] = value;
    if (old != value && Trace::Enabled())
        Trace::Event("anim", {{"object", gameObject() ? gameObject()->path() : std::string()},
                              {"flag", name},
                              {"value", value}});
}

bool AnimationController::GetBool(const std::string& name) const {
    if (auto it = bools_.find(name); it != bools_.end()) return it->second;
    const AnimationParameter* p = Declared(name);
    return p && p->type == AnimationParameterType::Bool && p->defaultBool;
}

void AnimationController::SetTrigger(const std::string& name) {
    triggers_[name] = true;
    // This count only grows; neither ResetTrigger nor a transition lowers it. A reader that
    // compares counts therefore still sees a firing whose trigger was consumed in the same frame.
    ++fired_[name];
    if (Trace::Enabled())
        Trace::Event("anim", {{"object", gameObject() ? gameObject()->path() : std::string()},
                              {"trigger", name}});
}

void AnimationController::ResetTrigger(const std::string& name) {
    triggers_[name] = false;
}

bool AnimationController::IsTriggerSet(const std::string& name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

int AnimationController::TriggerCount(const std::string& name) const {
    auto it = fired_.find(name);
    return it == fired_.end() ? 0 : it->second;
}

void AnimationController::SetFloat(const std::string& name, float value) {
    floats_[name] = value;
}

float AnimationController::GetFloat(const std::string& name) const {
    if (auto it = floats_.find(name); it != floats_.end()) return it->second;
    const AnimationParameter* p = Declared(name);
    return p && p->type == AnimationParameterType::Float ? p->defaultFloat : 0.0f;
}

void AnimationController::Play(const std::string& state) {
    state_ = state;
    entered_ = true;
    stateTime_ = 0.0;
}

bool AnimationController::Matches(const AnimationTransition& tr) const {
    const std::string& current = currentState();
    // With an empty `from`, being in `to` already blocks the move; otherwise it would re-enter its
    // own target every frame and keep resetting the state time.
    if (tr.from.empty() ? current == tr.to : current != tr.from) return false;
    // The small tolerance absorbs rounding in the summed frame times, so an exit time is not
    // missed by a frame.
    if (stateTime_ + 1e-9 < tr.exitTime) return false;
    if (!tr.trigger.empty() && !IsTriggerSet(tr.trigger)) return false;
    if (!tr.flag.empty() && GetBool(tr.flag) != tr.value) return false;
    return true;
}

void AnimationController::LateUpdate() {
    stateTime_ += Engine::Current().deltaTime();
    // One transition per frame, the first that matches, as animation systems do.
    for (const auto& tr : transitions) {
        if (!Matches(tr)) continue;
        // Only the transition that fires consumes its trigger; one that fails another condition
        // leaves it set for later frames.
        if (!tr.trigger.empty()) triggers_[tr.trigger] = false;
        Play(tr.to);
        break;
    }
}

}  // namespace bw

BW_REGISTER_COMPONENT_AS(bw::AnimationController, "AnimationController")
