/*
 * Builds tweens that change a number, a fill amount, a position or a rotation over time, and gives
 * callers a handle to adjust or stop them. Each factory checks its target, then fills a shared
 * state with three closures: capture reads the start value, apply writes the value for a factor k,
 * and applyEnd writes the exact end value. Launch passes that state to the tween service and
 * returns a handle that refers to it only weakly. Calls on a handle therefore look the state up
 * again each time, and the setters do nothing once it has finished or gone.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenState.h"
#include "engine/ui/UIImage.h"

namespace bw {
namespace {

// Reads the life token through target without a null check, so callers run Need first.
std::shared_ptr<TweenState> NewState(const Object* target, float duration) {
    return std::make_shared<TweenState>(target->lifeToken(), duration, Engine::Current().frame());
}

const Object& Need(const Ref<Object>& target, const char* what) {
    if (!target) throw NullReference(what);
    return *target.get();
}

SceneObject& Need(const Ref<SceneObject>& obj) {
    if (!obj) throw NullReference("tween of a missing or destroyed object");
    return *obj.get();
}

// The shorter signed turn from `from` to `to`, in (-180, 180].
float ShortestTurn(float from, float to) {
    // fmod keeps the sign of the difference and stays within one turn, so a single correction is
    // enough. From 350 to 10 gives -340, which becomes 20; from 10 to 350 gives 340, which becomes
    // -20. Exactly -180 becomes 180.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

int RoundToInt(double v) {
    // The clamp comes before the conversion because a factor outside 0 to 1 can push the value
    // past the int range. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    v = std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    return static_cast<int>(std::lround(v));
}

// NaN and both infinities give 0, so positive infinity means empty, not full.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

Tween Tween::Launch(std::shared_ptr<TweenState> s) {
    Engine::Current().Service<TweenService>().Add(s);
    return Tween(std::move(s));
}

Tween Tween::To(const Ref<Object>& target, std::function<int()> getter,
                std::function<void(int)> setter, int endValue, float duration) {
    const Object& t = Need(target, "int tween of a missing or destroyed object");
    if (!getter || !setter) throw NullReference("int tween without a getter or a setter");
    auto s = NewState(&t, duration);
    // Held by shared pointer so that capture and apply, which are separate closures, see the same
    // start value.
    auto start = std::make_shared<int>(0);
    s->capture = [start, getter] { *start = getter(); };
    // The difference is taken in double because int subtraction could overflow, as from
    // -2000000000 to 2000000000. From 10 to 20 at k = 0.25 the value is 12.5, so the setter gets
    // 13.
    s->apply = [start, setter, endValue](double k) {
        setter(RoundToInt(*start + (static_cast<double>(endValue) - *start) * k));
    };
    s->applyEnd = [setter, endValue] { setter(endValue); };
    return Launch(std::move(s));
}

Tween Tween::ToFloat(const Ref<Object>& target, std::function<float()> getter,
                     std::function<void(float)> setter, float endValue, float duration) {
    const Object& t = Need(target, "float tween of a missing or destroyed object");
    if (!getter || !setter) throw NullReference("float tween without a getter or a setter");
    auto s = NewState(&t, duration);
    auto start = std::make_shared<float>(0.0f);
    s->capture = [start, getter] { *start = getter(); };
    s->apply = [start, setter, endValue](double k) {
        setter(static_cast<float>(*start + (static_cast<double>(endValue) - *start) * k));
    };
    s->applyEnd = [setter, endValue] { setter(endValue); };
    return Launch(std::move(s));
}

Tween Tween::Fill(const Ref<Object>& target, std::function<float()> getter,
                  std::function<void(float)> setter, float endValue, float duration) {
    // Checked here because the wrapper below is never empty, so the check in ToFloat would not
    // notice a missing setter. A missing getter is still caught there.
    if (!setter) throw NullReference("fill tween without a setter");
    auto clamped = [setter](float v) { setter(Clamp01(v)); };
    // The end value is clamped as well as each step: going from 0 towards 1.5 would otherwise
    // reach full at k = 2/3 and then stand still.
    return ToFloat(target, std::move(getter), clamped, Clamp01(endValue), duration);
}

Tween Tween::Fill(const Ref<UIImage>& image, float endValue, float duration) {
    if (!image) throw NullReference("fill tween of a missing or destroyed image");
    Ref<UIImage> ref = image;
    return Fill(
        image, [ref] { return ref ? ref->fillAmount() : 0.0f; },
        [ref](float v) {
            if (auto* i = ref.get()) i->SetFillAmount(v);
        },
        endValue, duration);
}

Tween Tween::Move(const Ref<SceneObject>& obj, const glm::vec3& worldTarget, float duration) {
    SceneObject& o = Need(obj);
    auto s = NewState(&o, duration);
    auto start = std::make_shared<glm::vec3>(0.0f);
    // The closures hold this Ref and test it on every call, so an object destroyed in the meantime
    // is skipped.
    Ref<SceneObject> ref(&o);
    s->capture = [start, ref] {
        if (auto* p = ref.get()) *start = p->transform().position();
    };
    s->apply = [start, ref, worldTarget](double k) {
        if (auto* p = ref.get())
            p->transform().setPosition(*start + (worldTarget - *start) * static_cast<float>(k));
    };
    s->applyEnd = [ref, worldTarget] {
        if (auto* p = ref.get()) p->transform().setPosition(worldTarget);
    };
    return Launch(std::move(s));
}

// The axis indexes the vector directly and must be 0, 1 or 2.
Tween Tween::MoveAxis(const Ref<SceneObject>& obj, int axis, float worldValue, float duration) {
    SceneObject& o = Need(obj);
    auto s = NewState(&o, duration);
    auto start = std::make_shared<float>(0.0f);
    Ref<SceneObject> ref(&o);
    s->capture = [start, ref, axis] {
        if (auto* p = ref.get()) *start = p->transform().position()[axis];
    };
    s->apply = [start, ref, axis, worldValue](double k) {
        if (auto* p = ref.get()) {
            // The position is read afresh at each step and only one component replaced, so changes
            // made to the other axes meanwhile are kept.
            glm::vec3 pos = p->transform().position();
            pos[axis] = static_cast<float>(*start + (worldValue - *start) * k);
            p->transform().setPosition(pos);
        }
    };
    s->applyEnd = [ref, axis, worldValue] {
        if (auto* p = ref.get()) {
            glm::vec3 pos = p->transform().position();
            pos[axis] = worldValue;
            p->transform().setPosition(pos);
        }
    };
    return Launch(std::move(s));
}

Tween Tween::MoveX(const Ref<SceneObject>& obj, float worldX, float duration) {
    return MoveAxis(obj, 0, worldX, duration);
}
Tween Tween::MoveY(const Ref<SceneObject>& obj, float worldY, float duration) {
    return MoveAxis(obj, 1, worldY, duration);
}
Tween Tween::MoveZ(const Ref<SceneObject>& obj, float worldZ, float duration) {
    return MoveAxis(obj, 2, worldZ, duration);
}

Tween Tween::Rotate(const Ref<SceneObject>& obj, const glm::vec3& eulerTarget, float duration) {
    SceneObject& o = Need(obj);
    auto s = NewState(&o, duration);
    // Start angles and the signed turn of each axis, fixed when the tween starts.
    struct Span {
        glm::vec3 from{0.0f};
        glm::vec3 turn{0.0f};
    };
    auto span = std::make_shared<Span>();
    Ref<SceneObject> ref(&o);
    s->capture = [span, ref, eulerTarget] {
        if (auto* p = ref.get()) {
            span->from = p->transform().eulerAngles();
            // Only the shorter way round is kept, so a target a whole turn away, such as 0 to 360,
            // gives a turn of 0.
            for (int i = 0; i < 3; ++i)
                span->turn[i] = ShortestTurn(span->from[i], eulerTarget[i]);
        }
    };
    s->apply = [span, ref](double k) {
        if (auto* p = ref.get())
            p->transform().setEulerAngles(span->from + span->turn * static_cast<float>(k));
    };
    // Writes the target angles as given. From 350 to 10 the steps climb towards 370, and this ends
    // on 10, the same orientation.
    s->applyEnd = [ref, eulerTarget] {
        if (auto* p = ref.get()) p->transform().setEulerAngles(eulerTarget);
    };
    return Launch(std::move(s));
}

int Tween::KillTweensOf(const Object* target, bool complete) {
    // Without a service there are no tweens to stop, and the result is 0.
    auto* service = Engine::Current().FindService<TweenService>();
    return service ? service->KillTweensOf(target, complete) : 0;
}

int Tween::KillAll(bool complete) {
    auto* service = Engine::Current().FindService<TweenService>();
    return service ? service->KillAll(complete) : 0;
}

int Tween::ActiveCount() {
    auto* service = Engine::Current().FindService<TweenService>();
    return service ? static_cast<int>(service->activeCount()) : 0;
}

// Returns an owning pointer, so the state outlives the caller's use of it even if its other owners
// let go during the call.
std::shared_ptr<TweenState> Tween::live() const {
    auto s = state_.lock();
    return s && !s->finished() ? s : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto s = live()) s->SetEase(ease);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto s = live()) s->SetDelay(seconds);
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (auto s = live()) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto s = live()) s->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto s = live()) s->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto s = live()) s->Kill(complete);
}

bool Tween::IsActive() const {
    return live() != nullptr;
}

// Uses the weak reference directly instead of live(), so a finished state that still exists
// reports its own progress. One that is gone reads as 1, however it ended.
float Tween::progress() const {
    auto s = state_.lock();
    return s ? s->progress() : 1.0f;
}

}  // namespace bw
