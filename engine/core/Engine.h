#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MainLoopExecutor.h"
#include "engine/core/Scene.h"

namespace bw {

class Engine;

// A long-lived engine part (physics world, tweens, input, audio...), created on first use and
// destroyed after the scenes.
class EngineService {
public:
    virtual ~EngineService() = default;
};

// Where in the frame a hook runs.
enum class Phase {
    Input,        // platform events and scripted input, before anything else
    PhysicsStep,  // once per fixed step, after every FixedUpdate
    Tweens,       // after scheduled steps and routines
    Layout,       // after LateUpdate: UI placed for the frame about to be drawn
    Render,       // after Layout
    SceneLoaded,  // after a new scene's objects got Awake and OnEnable
    Count
};

// The engine: scenes, the frame, the game clock, routines, scheduled steps and services.
// One engine is current at a time (tests make one each).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // ---- clock ----
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    // Inside a physics step this is the fixed step, as game code expects there.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float dt);
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);
    uint64_t frame() const { return frame_; }
    // Grows with every component added: a cheap sign that a cached list of components may be
    // out of date.
    uint64_t componentsAdded() const { return nextOrder_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Runs one frame of `unscaledDt` seconds.
    void Frame(double unscaledDt);

    // ---- scenes ----
    // Builds a scene's content; returns false with a message when the scene can't be made.
    using SceneBuilder = std::function<bool(Scene&, std::string& error)>;
    // Finds the builder for a scene name; it may check the whole scene up front.
    using SceneResolver =
        std::function<bool(const std::string& name, SceneBuilder& out, std::string& error)>;
    void SetSceneResolver(SceneResolver resolver) { resolver_ = std::move(resolver); }
    // Scenes made by code (tests) take precedence over the resolver.
    void RegisterSceneBuilder(const std::string& name, SceneBuilder builder);

    // Loads at the end of the current frame.
    void LoadScene(const std::string& name);
    // Loads right away (start-up, tests). Returns false and logs when it can't.
    bool LoadSceneNow(const std::string& name, std::string* error = nullptr);
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    void DontDestroyOnLoad(SceneObject* obj);
    // An object by path ("/Canvas/Panel") in the active scene, then the persistent one.
    SceneObject* Find(std::string_view path) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if (active_)
            if (auto* t = active_->FindObjectOfType<T>(includeInactive)) return t;
        return persistent_->FindObjectOfType<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        if (active_) out = active_->FindObjectsOfType<T>(includeInactive);
        auto more = persistent_->FindObjectsOfType<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }

    // A new object at the root of the active scene.
    SceneObject* CreateObject(const std::string& name);

    // Deferred to the end of the frame; callbacks stop at once.
    void Destroy(SceneObject* obj);
    void Destroy(Component* c);

    // ---- main-loop work, hooks and services ----
    MainLoopExecutor& executor() { return executor_; }
    void AddHook(Phase phase, std::function<void()> hook);

    template <class T>
    T& Service() {
        const size_t slot = ServiceSlot<T>();
        if (slot < services_.size() && services_[slot]) return static_cast<T&>(*services_[slot]);
        // A service's constructor may ask for others: the slot is claimed after it is built.
        auto s = std::make_unique<T>(*this);
        T& ref = *s;
        if (services_.size() <= slot) services_.resize(slot + 1);
        services_[slot] = std::move(s);
        serviceOrder_.push_back(slot);
        return ref;
    }
    template <class T>
    T* FindService() const {
        const size_t slot = ServiceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot].get()) : nullptr;
    }

    // ---- quitting ----
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Calls every component's OnApplicationQuit once and writes the `quit` trace event.
    void RunQuitCallbacks();
    // Background/foreground notification to every component.
    void NotifyApplicationPause(bool paused);

    // ---- engine-internal, used by Component and SceneObject ----
    void OnComponentAttached(Component* c);
    void OnActivationChanged(const std::vector<SceneObject*>& changed, bool nowActive);
    void OnComponentEnabledChanged(Component* c);
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutines(Component* owner);
    void ScheduleStep(Component* owner, const std::string& name, double delay, double rate,
                      std::function<void()> step);
    void CancelSteps(Component* owner, const std::string* name);
    bool HasStep(const Component* owner, const std::string& name) const;
    bool loading() const { return loading_; }
    size_t componentCount() const { return all_.size(); }
    // Runs `f`, turning an escaped exception into one error line naming the component.
    template <class F>
    void Guard(Component* c, const char* what, F&& f);

private:
    struct RoutineEntry {
        Component* owner;
        RoutineId id;
        Routine routine;
        bool stopped = false;
    };
    struct StepEntry {
        Component* owner;
        std::string name;
        double due;
        double rate;
        uint64_t frame;
        std::function<void()> step;
        bool cancelled = false;
    };

    void Awaken(Component* c);
    void Enable(Component* c);
    void Disable(Component* c);
    void RunStarts();
    void RunSteps();
    void RunRoutines();
    void RunHooks(Phase p);
    void ProcessDestroys();
    void TearDownComponent(Component* c);
    void Compact();
    void ClearScene(Scene& scene);
    bool BuildScene(const std::string& name, SceneBuilder& builder, std::string* error);
    void ReportException(Component* c, const char* what, const char* message);

    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    double fixedAccumulator_ = 0.0;
    uint64_t frame_ = 0;
    bool inFixedStep_ = false;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    SceneResolver resolver_;
    std::map<std::string, SceneBuilder> builders_;
    std::string pendingScene_;
    bool loading_ = false;
    std::vector<Component*> loadedDuringBuild_;

    uint64_t nextOrder_ = 0;
    std::vector<Component*> all_;
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    std::vector<Component*> fixedUpdates_;
    std::vector<Component*> startQueue_;
    bool needsCompact_ = false;

    std::vector<SceneObject*> pendingObjectDestroys_;
    std::vector<Component*> pendingComponentDestroys_;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<std::unique_ptr<StepEntry>> steps_;

    MainLoopExecutor executor_;
    // A deque: a hook may add hooks (a service created on first use) while the list runs.
    std::deque<std::function<void()>> hooks_[static_cast<int>(Phase::Count)];
    // Services by a number each type draws once: looked up many times a frame, so no map.
    static size_t NextServiceSlot();
    template <class T>
    static size_t ServiceSlot() {
        static const size_t slot = NextServiceSlot();
        return slot;
    }
    std::vector<std::unique_ptr<EngineService>> services_;
    std::vector<size_t> serviceOrder_;

    bool quitRequested_ = false;
    bool quitCallbacksRun_ = false;
    bool tearingDown_ = false;
    Engine* previous_ = nullptr;
};

template <class F>
void Engine::Guard(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ReportException(c, what, e.what());
    } catch (...) {
        ReportException(c, what, "unknown exception");
    }
}

// The game clock of the current engine.
struct Time {
    static double time() { return Engine::Current().time(); }
    static float deltaTime() { return Engine::Current().deltaTime(); }
    static float unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
    static double unscaledTime() { return Engine::Current().unscaledTime(); }
    static float fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
    static float timeScale() { return Engine::Current().timeScale(); }
    static void setTimeScale(float s) { Engine::Current().setTimeScale(s); }
    static uint64_t frameCount() { return Engine::Current().frame(); }
};

// Scene loading, object lookup and destruction on the current engine.
void LoadScene(const std::string& name);
void Destroy(SceneObject* obj);
void Destroy(Component* c);
void DontDestroyOnLoad(SceneObject* obj);
SceneObject* FindObject(std::string_view path);

}  // namespace bw
