#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace bw {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name;
}
const std::string& Component::tag() const {
    return owner_->tag;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    RefreshLive();
    if (owner_ && Engine::HasCurrent()) Engine::Current().OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return runnable();
}

RoutineId Component::StartCoroutine(Routine routine) {
    return Engine::Current().StartRoutine(this, std::move(routine));
}

void Component::Invoke(const std::string& name, double delay, std::function<void()> step) {
    Engine::Current().ScheduleStep(this, name, delay, 0.0, std::move(step));
}
void Component::InvokeRepeating(const std::string& name, double delay, double rate,
                                std::function<void()> step) {
    Engine::Current().ScheduleStep(this, name, delay, rate, std::move(step));
}
void Component::CancelInvoke(const std::string& name) {
    Engine::Current().CancelSteps(this, &name);
}
void Component::CancelInvoke() {
    Engine::Current().CancelSteps(this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
    return Engine::Current().HasStep(this, name);
}

}  // namespace bw
