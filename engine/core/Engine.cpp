/*
 * Runs the game one frame at a time and owns the lifetime of scenes, components, routines and
 * scheduled steps. Attached components enter per-callback lists; Awaken, Enable and RunStarts take
 * them through their first callbacks, after which the frame loops visit those whose live flag is
 * set. Destroy marks and queues, while ProcessDestroys later runs the farewell callbacks, purges
 * the engine's lists and frees the memory, in that order, because those lists hold raw pointers.
 * Scene loads requested in a frame wait for its end, and callbacks are held back while a scene is
 * being built.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace bw {
namespace {

// Top of a stack of engines linked through previous_: a new engine covers the last one and
// uncovers it when destroyed, so nested engines must be destroyed in reverse order of creation.
Engine* g_current = nullptr;
// Slack in seconds for due times. Ten frames of 0.1 add up to 0.9999999999999999, and a step due
// at 1.0 must still run on the tenth.
constexpr double kTimeEpsilon = 1e-7;
// A long stall must not make physics run hundreds of steps to catch up.
constexpr int kMaxFixedStepsPerFrame = 8;

}  // namespace

Engine::Engine() {
    previous_ = g_current;
    g_current = this;
    active_ = std::make_unique<Scene>("");
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
}

// Scene objects go first, while services and Current() still work for their OnDisable and
// OnDestroy. g_current is restored last, so destructors run here still find this engine.
Engine::~Engine() {
    tearingDown_ = true;
    if (active_)
        for (auto& r : active_->roots())
            Destroy(r.get());
    for (auto& r : persistent_->roots())
        Destroy(r.get());
    ProcessDestroys();
    routines_.clear();
    steps_.clear();
    active_.reset();
    persistent_.reset();
    // Reverse order of completion: a service requested inside another's constructor was finished
    // earlier, so it outlives the one that asked for it.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it)
        services_[*it].reset();
    g_current = previous_;
}

// The counter is shared by all engines in the process, so a type has the same slot in each of
// them. An engine that first uses slot 3 gets a table of four with empty entries before it.
size_t Engine::NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

Engine& Engine::Current() {
    if (!g_current) throw NullReference("no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::setFixedDeltaTime(float dt) {
    // Other values leave the old step in place. A step of zero would never drain the accumulator,
    // so frames would keep running into the step cap.
    if (std::isfinite(dt) && dt > 0.0f) fixedDeltaTime_ = dt;
}

void Engine::setTimeScale(float scale) {
    // Invalid or negative scales become 0, a pause: time_ stands still but never runs backwards,
    // and unscaledTime_ goes on.
    if (!std::isfinite(scale) || scale < 0.0f) scale = 0.0f;
    timeScale_ = scale;
    if (Trace::Enabled()) Trace::Event("timescale", {{"value", scale}});
}

void Engine::AddHook(Phase phase, std::function<void()> hook) {
    hooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

void Engine::RunHooks(Phase p) {
    auto& list = hooks_[static_cast<int>(p)];
    // The size is read again on each pass, so a hook added by a running hook of the same phase
    // still runs in this round. A std::exception is logged and the next hook follows.
    for (size_t i = 0; i < list.size(); ++i) {
        try {
            list[i]();
        } catch (const std::exception& e) {
            Log::Error(std::string("engine hook failed: ") + e.what());
        }
    }
}

// ---------------------------------------------------------------- the frame

void Engine::Frame(double unscaledDt) {
    // A bad duration counts as a frame of zero length; hooks and Update still run.
    if (!std::isfinite(unscaledDt) || unscaledDt < 0.0) unscaledDt = 0.0;
    ++frame_;
    unscaledDeltaTime_ = static_cast<float>(unscaledDt);
    deltaTime_ = static_cast<float>(unscaledDt * timeScale_);
    unscaledTime_ += unscaledDt;
    time_ += unscaledDt * timeScale_;
    Trace::SetClock(unscaledTime_, frame_);

    RunHooks(Phase::Input);
    executor_.RunPending();

    fixedAccumulator_ += unscaledDt * timeScale_;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries about 0.01 over. The small
    // slack runs a step that rounding left just short; the accumulator may then dip slightly below
    // zero, which the next frame makes up.
    while (fixedAccumulator_ + 1e-9 >= fixedDeltaTime_) {
        // The backlog is dropped, not postponed: after a stall of one second, 8 of about 50 due
        // steps run, though time_ has advanced by the full second.
        if (steps == kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0;
            break;
        }
        inFixedStep_ = true;
        // The size is taken once, so components attached during the pass wait for the next one,
        // and indexing survives a reallocation of the list. Destroy clears live at once but leaves
        // the entry in place.
        size_t n = fixedUpdates_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = fixedUpdates_[i];
            if (c->state_.live) Guard(c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
        RunHooks(Phase::PhysicsStep);
        inFixedStep_ = false;
        fixedAccumulator_ -= fixedDeltaTime_;
        ++steps;
    }

    // Start comes after the physics steps and live needs started, so a new component gets its
    // first Update in this frame but its first FixedUpdate in a later one.
    RunStarts();
    {
        size_t n = updates_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = updates_[i];
            if (c->state_.live) Guard(c, "Update", [c] { c->Update(); });
        }
    }
    RunSteps();
    RunRoutines();
    RunHooks(Phase::Tweens);
    {
        size_t n = lateUpdates_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = lateUpdates_[i];
            if (c->state_.live) Guard(c, "LateUpdate", [c] { c->LateUpdate(); });
        }
    }
    RunHooks(Phase::Layout);
    RunHooks(Phase::Render);
    ProcessDestroys();

    if (!pendingScene_.empty()) {
        // The request is taken out before loading, so a LoadScene call from the new scene's Awake
        // or OnEnable is kept for the end of the next frame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(name);
    }
}

void Engine::RunStarts() {
    // A component that becomes active during this phase starts in it too.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c || c->state_.started) continue;
        // Cleared before the test below, so a component switched off before its Start leaves the
        // queue and can be queued again by a later Enable.
        c->state_.startQueued = false;
        if (!c->runnable()) continue;
        // Set before the call: a Start that throws is logged and not retried, and the component
        // still gets its updates.
        c->state_.started = true;
        c->RefreshLive();
        Guard(c, "Start", [c] { c->Start(); });
    }
    startQueue_.clear();
}

void Engine::RunSteps() {
    // Steps scheduled during the pass wait for a later frame. Entries are held by pointer, so `e`
    // stays valid when steps_ grows.
    size_t n = steps_.size();
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        StepEntry* e = steps_[i].get();
        if (e->cancelled || e->owner->state_.destroyed) {
            any = true;
            continue;
        }
        // The frame test makes even a zero delay wait for the next frame and limits a repeating
        // step to one run per frame.
        if (frame_ <= e->frame || time_ + kTimeEpsilon < e->due) continue;
        if (e->rate > 0.0) {
            // Advances from the due time, not from now, so the rhythm doesn't drift. Due at 1.0
            // with rate 0.5 and first reached at 2.1, it runs then, and again on the next two
            // frames for 1.5 and 2.0.
            e->due += e->rate;
            e->frame = frame_;
            auto step = e->step;  // the entry may be cancelled while it runs
            Guard(e->owner, e->name.c_str(), step);
        } else {
            // Marked before it runs, so IsInvoking-style queries through HasStep say false inside
            // the step, and it can schedule itself anew under the same name.
            e->cancelled = true;
            any = true;
            auto step = std::move(e->step);
            Guard(e->owner, e->name.c_str(), step);
        }
    }
    if (any) std::erase_if(steps_, [](const auto& e) { return e->cancelled; });
}

void Engine::RunRoutines() {
    size_t n = routines_.size();
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* r = routines_[i].get();
        // An inactive object ends its routines for good; reactivation doesn't resume them. The
        // component's enabled flag isn't tested, so disabling it alone lets them run on.
        if (r->stopped || r->owner->state_.destroyed ||
            !r->owner->gameObject()->activeInHierarchy()) {
            r->stopped = true;
            any = true;
            continue;
        }
        // Stays true if Tick throws, so a failed routine is logged once and removed.
        bool done = true;
        Guard(r->owner, "routine", [&] { done = r->routine.Tick(); });
        if (done) {
            r->stopped = true;
            any = true;
        }
    }
    if (any) std::erase_if(routines_, [](const auto& r) { return r->stopped; });
}

// ---------------------------------------------------------------- components

void Engine::OnComponentAttached(Component* c) {
    c->state_.order = nextOrder_++;
    all_.push_back(c);
    // The lists keep attach order, which is therefore the order of calls within a phase. The
    // callback mask must be set before attaching.
    if (c->state_.callbacks & kCallsUpdate) updates_.push_back(c);
    if (c->state_.callbacks & kCallsLateUpdate) lateUpdates_.push_back(c);
    if (c->state_.callbacks & kCallsFixedUpdate) fixedUpdates_.push_back(c);
    // BuildScene runs Awake for these once the whole scene stands.
    if (loading_) {
        loadedDuringBuild_.push_back(c);
        return;
    }
    if (c->gameObject()->activeInHierarchy()) Awaken(c);
}

void Engine::Awaken(Component* c) {
    if (c->state_.awoken || c->state_.destroyed) return;
    // Set before the call, so an activation change inside Awake can't run it twice. A disabled
    // component gets Awake too, but no OnEnable.
    c->state_.awoken = true;
    Guard(c, "Awake", [c] { c->Awake(); });
    if (c->runnable()) Enable(c);
}

void Engine::Enable(Component* c) {
    if (c->state_.onEnableCalled || c->state_.destroyed) return;
    // Pairs the callbacks: OnDisable runs only after an OnEnable, and a second OnEnable needs an
    // OnDisable between.
    c->state_.onEnableCalled = true;
    Guard(c, "OnEnable", [c] { c->OnEnable(); });
    // Tested again because OnEnable may have switched the component off or destroyed it.
    if (!c->state_.started && !c->state_.startQueued && c->runnable()) {
        c->state_.startQueued = true;
        startQueue_.push_back(c);
    }
}

void Engine::Disable(Component* c) {
    if (!c->state_.onEnableCalled) return;
    c->state_.onEnableCalled = false;
    Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::OnComponentEnabledChanged(Component* c) {
    if (loading_ || c->state_.destroyed) return;
    if (c->enabled_) {
        // OnActivationChanged enables it when the object becomes active.
        if (!c->gameObject()->activeInHierarchy()) return;
        if (!c->state_.awoken)
            Awaken(c);
        else
            Enable(c);
    } else {
        Disable(c);
    }
}

void Engine::OnActivationChanged(const std::vector<SceneObject*>& changed, bool nowActive) {
    if (loading_) return;
    std::vector<Component*> comps;
    for (SceneObject* o : changed) {
        if (o->destroyed_) continue;
        comps.clear();
        // Works on a copy, since a callback may add components to this object.
        for (auto& c : o->components_)
            comps.push_back(c.get());
        for (Component* c : comps) {
            if (c->state_.destroyed) continue;
            // The object's present state is compared too, as an earlier callback may have switched
            // it back.
            if (nowActive && o->activeInHierarchy_) {
                if (!c->state_.awoken)
                    Awaken(c);
                else if (c->enabled_)
                    Enable(c);
            } else if (!nowActive && !o->activeInHierarchy_) {
                Disable(c);
                StopRoutines(c);
            }
        }
    }
}

// ---------------------------------------------------------------- routines and steps

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
    // An exception from the part that ran before the first wait is reported here. Ids start at 1,
    // so 0 means that nothing is left running.
    if (auto err = routine.TakeError()) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            ReportException(owner, "routine", e.what());
        } catch (...) {
            ReportException(owner, "routine", "unknown exception");
        }
        return 0;
    }
    if (routine.done() || !owner) return 0;
    if (owner->state_.destroyed || !owner->gameObject()->activeInHierarchy()) {
        Log::Error("a routine can't start on '" + owner->gameObject()->path() +
                   "': the object is inactive or destroyed");
        return 0;
    }
    auto e =
        std::make_unique<RoutineEntry>(RoutineEntry{owner, nextRoutineId_++, std::move(routine)});
    RoutineId id = e->id;
    routines_.push_back(std::move(e));
    return id;
}

void Engine::StopRoutines(Component* owner) {
    // Marks without erasing: the caller may be inside a routine's Tick, and erasing would destroy
    // it while it runs.
    for (auto& r : routines_)
        if (r->owner == owner) r->stopped = true;
}

void Engine::ScheduleStep(Component* owner, const std::string& name, double delay, double rate,
                          std::function<void()> step) {
    if (!owner || owner->state_.destroyed || !step) return;
    // At time 10, a delay of 2 and a rate of 0.5 give runs due at 12, 12.5 and 13; a rate of 0
    // means once.
    if (!std::isfinite(delay) || delay < 0.0) delay = 0.0;
    if (!std::isfinite(rate) || rate < 0.0) rate = 0.0;
    steps_.push_back(std::make_unique<StepEntry>(
        StepEntry{owner, name, time_ + delay, rate, frame_, std::move(step)}));
}

// A null name cancels all of the owner's steps. Entries are only marked, since RunSteps may be
// walking the list.
void Engine::CancelSteps(Component* owner, const std::string* name) {
    for (auto& s : steps_)
        if (s->owner == owner && (!name || s->name == *name)) s->cancelled = true;
}

bool Engine::HasStep(const Component* owner, const std::string& name) const {
    for (const auto& s : steps_)
        if (s->owner == owner && !s->cancelled && s->name == name) return true;
    return false;
}

// ---------------------------------------------------------------- destruction

void Engine::Destroy(SceneObject* obj) {
    if (!obj || obj->destroyed_) return;
    // The whole subtree is marked now, but only its top is queued; destroying a descendant
    // afterwards does nothing.
    obj->MarkDestroyedRecursive();
    pendingObjectDestroys_.push_back(obj);
}

void Engine::Destroy(Component* c) {
    if (!c || c->state_.destroyed) return;
    c->state_.destroyed = true;
    c->state_.live = false;
    c->MarkDead();
    pendingComponentDestroys_.push_back(c);
}

void Engine::TearDownComponent(Component* c) {
    // A component can be reached twice, through its own Destroy and through its object's; its
    // callbacks must run once.
    if (c->state_.tornDown) return;
    c->state_.tornDown = true;
    c->state_.destroyed = true;
    c->state_.live = false;
    if (c->state_.onEnableCalled) {
        c->state_.onEnableCalled = false;
        Guard(c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->state_.awoken) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    for (auto& r : routines_)
        if (r->owner == c) r->stopped = true;
    for (auto& s : steps_)
        if (s->owner == c) s->cancelled = true;
    needsCompact_ = true;
}

void Engine::ProcessDestroys() {
    int rounds = 0;
    // Callbacks may destroy more, which the next round handles. The cap stops an endless chain and
    // leaves the rest queued.
    while ((!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) &&
           rounds++ < 64) {
        auto objs = std::move(pendingObjectDestroys_);
        auto comps = std::move(pendingComponentDestroys_);
        pendingObjectDestroys_.clear();
        pendingComponentDestroys_.clear();

        // All callbacks of the round run before anything is freed, so OnDestroy can still reach
        // other objects of the same batch.
        for (Component* c : comps)
            TearDownComponent(c);
        std::vector<SceneObject*> stack(objs.begin(), objs.end());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            for (auto& c : o->components_)
                TearDownComponent(c.get());
            for (auto& ch : o->children_)
                stack.push_back(ch.get());
        }
        // Must come before the frees below, because it reads the state of the dead components.
        Compact();

        for (Component* c : comps) {
            SceneObject* o = c->owner_;
            if (!o || o->destroyed_) continue;  // freed with its object below
            std::erase_if(o->components_, [c](const auto& p) { return p.get() == c; });
        }
        // Free only the top of each destroyed subtree; descendants go with it.
        std::vector<SceneObject*> tops;
        // If a parent and its child were both queued, only the parent is kept. The parents are
        // read in a separate loop, before the first free makes such pointers dangle.
        for (SceneObject* o : objs)
            if (!o->parent_ || !o->parent_->destroyed_) tops.push_back(o);
        for (SceneObject* o : tops) {
            std::unique_ptr<SceneObject> owned;
            if (o->parent_)
                owned = o->parent_->DetachChild(o);
            else if (o->scene_)
                owned = o->scene_->DetachRoot(o);
            // `owned` frees the subtree here.
        }
    }
}

void Engine::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    // Tests tornDown rather than destroyed: components merely marked still await their callbacks.
    auto dead = [](Component* c) { return c == nullptr || c->state_.tornDown; };
    std::erase_if(all_, dead);
    std::erase_if(updates_, dead);
    std::erase_if(lateUpdates_, dead);
    std::erase_if(fixedUpdates_, dead);
    std::erase_if(startQueue_, dead);
    std::erase_if(loadedDuringBuild_, dead);
    std::erase_if(routines_, [](const auto& r) { return r->owner->state_.tornDown; });
    std::erase_if(steps_, [](const auto& s) { return s->owner->state_.tornDown; });
}

void Engine::ClearScene(Scene& scene) {
    for (auto& r : scene.roots())
        Destroy(r.get());
    ProcessDestroys();
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterSceneBuilder(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    pendingScene_ = name;
}

bool Engine::LoadSceneNow(const std::string& name, std::string* error) {
    SceneBuilder builder;
    std::string err;
    auto it = builders_.find(name);
    if (it != builders_.end()) {
        // A copy, so the builder stays intact even if it registers another one under its own name.
        // The old scene is cleared only after a builder is found.
        builder = it->second;
    } else if (!resolver_ || !resolver_(name, builder, err) || !builder) {
        if (err.empty()) err = "scene '" + name + "' does not exist";
        Log::Error(err);
        if (error) *error = err;
        return false;
    }
    return BuildScene(name, builder, error);
}

bool Engine::BuildScene(const std::string& name, SceneBuilder& builder, std::string* error) {
    if (active_) ClearScene(*active_);
    active_ = std::make_unique<Scene>(name);
    loading_ = true;
    loadedDuringBuild_.clear();
    std::string err;
    bool ok = false;
    try {
        ok = builder(*active_, err);
    } catch (const std::exception& e) {
        err = std::string("building scene '") + name + "' failed: " + e.what();
    }
    loading_ = false;
    // The partial content goes without OnDisable or OnDestroy, as its components were never
    // awoken. An empty scene with the new name stays active.
    if (!ok) {
        if (err.empty()) err = "scene '" + name + "' could not be built";
        Log::Error(err);
        if (error) *error = err;
        loadedDuringBuild_.clear();
        ClearScene(*active_);
        return false;
    }
    // Every creation callback first, then every enable callback.
    auto created = std::move(loadedDuringBuild_);
    loadedDuringBuild_.clear();
    for (Component* c : created) {
        if (c->state_.destroyed || c->state_.awoken || !c->gameObject()->activeInHierarchy())
            continue;
        // Awaken isn't used here because it would go straight on to OnEnable. With A and B the
        // order is A.Awake, B.Awake, A.OnEnable, B.OnEnable.
        c->state_.awoken = true;
        Guard(c, "Awake", [c] { c->Awake(); });
    }
    for (Component* c : created)
        if (c->state_.awoken && c->runnable()) Enable(c);
    if (Trace::Enabled()) Trace::Event("scene", {{"name", name}});
    RunHooks(Phase::SceneLoaded);
    return true;
}

void Engine::DontDestroyOnLoad(SceneObject* obj) {
    if (!obj || obj->destroyed_) return;
    // Scenes hand over roots only, so the whole tree around the object moves.
    while (obj->parent_)
        obj = obj->parent_;
    if (obj->scene_ == persistent_.get() || !obj->scene_) return;
    auto owned = obj->scene_->DetachRoot(obj);
    if (owned) persistent_->AdoptRoot(std::move(owned));
}

SceneObject* Engine::Find(std::string_view path) const {
    if (active_)
        if (auto* o = active_->Find(path)) return o;
    return persistent_->Find(path);
}

SceneObject* Engine::CreateObject(const std::string& name) {
    return active_->CreateObject(name);
}

// ---------------------------------------------------------------- quitting and app state

void Engine::RunQuitCallbacks() {
    if (quitCallbacksRun_) return;
    quitCallbacksRun_ = true;
    // A copy, since callbacks may attach components and reallocate all_. Disabled components are
    // told too, unlike in NotifyApplicationPause.
    auto comps = all_;
    for (Component* c : comps)
        if (!c->state_.destroyed && c->state_.awoken)
            Guard(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    if (Trace::Enabled()) Trace::Event("quit");
}

void Engine::NotifyApplicationPause(bool paused) {
    auto comps = all_;
    for (Component* c : comps)
        if (c->runnable() && c->state_.awoken)
            Guard(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void Engine::ReportException(Component* c, const char* what, const char* message) {
    // Gives lines such as "GameManager on /Canvas: Start failed: bad index", or "engine" in place
    // of the component when there is none or it has no object.
    std::string where = c && c->gameObject() ? c->typeName() + " on " + c->gameObject()->path()
                                             : std::string("engine");
    Log::Error(where + ": " + what + " failed: " + message);
}

// ---------------------------------------------------------------- free functions

void LoadScene(const std::string& name) {
    // Like the other free functions here, throws NullReference when no engine is current.
    Engine::Current().LoadScene(name);
}
void Destroy(SceneObject* obj) {
    Engine::Current().Destroy(obj);
}
void Destroy(Component* c) {
    Engine::Current().Destroy(c);
}
void DontDestroyOnLoad(SceneObject* obj) {
    Engine::Current().DontDestroyOnLoad(obj);
}
SceneObject* FindObject(std::string_view path) {
    return Engine::Current().Find(path);
}

}  // namespace bw
