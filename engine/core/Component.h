#pragma once
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace bw {

class SceneObject;
class Transform;
class Engine;
class Collider;
struct Collision;
struct ControllerColliderHit;

using RoutineId = uint64_t;

// Which per-frame callbacks a component type overrides; lets the engine skip the rest.
enum CallbackMask : unsigned {
    kCallsUpdate = 1u << 0,
    kCallsLateUpdate = 1u << 1,
    kCallsFixedUpdate = 1u << 2,
};

// Behaviour attached to a scene object. The engine calls, in this order over a component's
// life: Awake (once, when its object is first active), OnEnable, Start (once, before the first
// Update), then every frame FixedUpdate (per physics step), Update and LateUpdate, and
// finally OnDisable and OnDestroy.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // Components come from pools of their size, so the ones the frame loops visit sit side by
    // side in memory instead of between their objects' other allocations.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    // Over-aligned types keep the global heap's aligned forms.
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);  // the sized form is not declared by every compiler
    }

    SceneObject* gameObject() const { return owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const { return tag() == t; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Sets the flag without callbacks (scene building).
    void InitEnabled(bool on) {
        enabled_ = on;
        RefreshLive();
    }
    // Recomputes state_.live after any of its inputs changed.
    inline void RefreshLive();
    bool isActiveAndEnabled() const;

    // The registered type name ("GameManager", "UIText", ...).
    const std::string& typeName() const { return *typeName_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

    // Delayed routines: owned by this component, ended when it is destroyed or its object is
    // deactivated. A routine runs synchronously up to its first wait.
    RoutineId StartCoroutine(Routine routine);

    // Steps scheduled by name on the game clock (scaled time); they end with the component.
    void Invoke(const std::string& name, double delay, std::function<void()> step);
    void InvokeRepeating(const std::string& name, double delay, double rate,
                         std::function<void()> step);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    template <class T>
    T* GetComponent() const;

    // Engine-internal state; game code does not touch these.
    struct State {
        bool awoken = false;
        bool started = false;
        bool startQueued = false;
        bool destroyed = false;
        bool onEnableCalled = false;
        bool tornDown = false;
        // started, not destroyed, enabled and active in hierarchy: what the frame loops test.
        bool live = false;
        unsigned callbacks = 0;
        uint64_t order = 0;
    };
    State& engineState() { return state_; }
    const State& engineState() const { return state_; }
    inline bool runnable() const;  // alive, enabled and active in hierarchy
    // One shared copy of each type name, so components carry a pointer, not a string.
    static const std::string& InternTypeName(std::string name);

private:
    friend class SceneObject;
    friend class Engine;
    // Kept small and with the loop's flag near the front: the frame loops visit every
    // component, so its size is what a frame of many components costs.
    State state_;
    bool enabled_ = true;
    SceneObject* owner_ = nullptr;
    const std::string* typeName_ = &InternTypeName({});  // interned: lives as long as the process
};

template <class T>
constexpr unsigned CallbackMaskOf() {
    unsigned m = 0;
    if constexpr (requires { &T::Update; }) {
        if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCallsUpdate;
    } else {
        m |= kCallsUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCallsLateUpdate;
    } else {
        m |= kCallsLateUpdate;
    }
    if constexpr (requires { &T::FixedUpdate; }) {
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            m |= kCallsFixedUpdate;
    } else {
        m |= kCallsFixedUpdate;
    }
    return m;
}

}  // namespace bw
