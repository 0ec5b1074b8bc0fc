#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"

namespace bw {

class TweenState;
class UIImage;

// A handle to a tween run by the current engine's TweenService:
//
//   Tween::Move(bag, hand->transform().position(), 0.5f).SetEase(Ease::Linear);
//   Tween::To(this, [this] { return CoinStartValue; }, [this](int v) { CoinStartValue = v; },
//             total, 3.0f).OnUpdate([this] { UpdateUI(); });
//
// Every tween has a target whose life it follows: when the target is destroyed the tween
// stops at its next advance, without callbacks. A tween reads its start value when it first
// moves (after its delay), moves on the scaled frame time with quadratic ease-out unless told
// otherwise, and writes its exact end value on its last advance. The handle is a weak one:
// once the tween has ended (or the engine is gone) every call on it does nothing.
// A missing target throws NullReference, like any dereference of a missing object.
class Tween {
public:
    Tween() = default;

    // ---- making tweens (all start at once; the first move is in the next frame)

    // An int through a getter and a setter, e.g. a shown coin count. The value written at
    // each advance is start + (end - start) * ease(t) rounded to the nearest whole number
    // (halves away from zero); the last advance writes `endValue` itself.
    static Tween To(const Ref<Object>& target, std::function<int()> getter,
                    std::function<void(int)> setter, int endValue, float duration);
    // A float through a getter and a setter.
    static Tween ToFloat(const Ref<Object>& target, std::function<float()> getter,
                         std::function<void(float)> setter, float endValue, float duration);
    // World position of an object's transform.
    static Tween Move(const Ref<SceneObject>& obj, const glm::vec3& worldTarget, float duration);
    // One world position axis; the other two keep whatever they are at each advance.
    static Tween MoveX(const Ref<SceneObject>& obj, float worldX, float duration);
    static Tween MoveY(const Ref<SceneObject>& obj, float worldY, float duration);
    static Tween MoveZ(const Ref<SceneObject>& obj, float worldZ, float duration);
    // World rotation to absolute Euler angles (degrees), each axis the shorter way round:
    // 350 to 10 passes through 0, not through 180.
    static Tween Rotate(const Ref<SceneObject>& obj, const glm::vec3& eulerTarget, float duration);
    // A fill amount (0..1, clamped) through a getter and a setter, guarded by `target`.
    static Tween Fill(const Ref<Object>& target, std::function<float()> getter,
                      std::function<void(float)> setter, float endValue, float duration);
    // A UI image's fill amount (each advance goes through its setter, so it is traced).
    static Tween Fill(const Ref<UIImage>& image, float endValue, float duration);

    // Ends every tween whose target is `target`; returns how many.
    static int KillTweensOf(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    // Tweens of the current engine that have not ended.
    static int ActiveCount();

    // ---- settings (chainable; no effect on an ended tween)

    Tween& SetEase(Ease ease);
    // Seconds before the tween starts moving; only before it has started.
    Tween& SetDelay(float seconds);
    // Moves on the unscaled frame time (menus while the game is paused).
    Tween& SetUnscaledTime(bool unscaled = true);
    // Runs after every advance that moved the target, the last one included.
    Tween& OnUpdate(std::function<void()> callback);
    // Runs once, after the last advance.
    Tween& OnComplete(std::function<void()> callback);

    // ---- control

    // Ends the tween. With `complete`, the target jumps to the end value and the update and
    // completion callbacks run.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    bool IsActive() const;
    // Elapsed share of the duration, 0..1 (1 once ended).
    float progress() const;

private:
    explicit Tween(std::shared_ptr<TweenState> s) : state_(s) {}
    static Tween Launch(std::shared_ptr<TweenState> s);
    static Tween MoveAxis(const Ref<SceneObject>& obj, int axis, float worldValue, float duration);
    std::shared_ptr<TweenState> live() const;

    std::weak_ptr<TweenState> state_;
};

}  // namespace bw
