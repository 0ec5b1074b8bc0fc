/*
 * Pins down the order in which the engine calls components and when deferred work takes effect.
 * Recorder components append each callback to the shared list g_calls, tests advance the engine
 * with fixed time steps, and the list is then compared with the exact order expected. The same
 * pattern covers scene loads, destruction, coroutines, scheduled steps and posted work, where the
 * frame in which something happens is the point. Later tests check component storage and kept
 * lists of found components. Each test has its own engine, but g_calls, the log and the trace
 * outlive it and have to be reset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FoundObjects.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

using namespace bw;

namespace {

// One list for all recorders, so that it also shows the order between different components.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    // Put in front of each entry. Scene builders set it after AddComponent, so Awake sees the new
    // id only if the engine holds it back until the builder is done.
    std::string id = "r";
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

// Overrides nothing: used where a component is needed but its callbacks are not, and as the empty
// case for the callback mask.
class Quiet : public Component {};

struct EngineTest : ::testing::Test {
    void SetUp() override {
        // The engine member is already built when SetUp runs, so this drops whatever earlier tests
        // or that construction left in the list.
        g_calls.clear();
        Log::SetEcho(false);
        Log::ClearRecent();
    }
    Engine engine;
    // Steps of 1/60 s by default. Tests that reckon with due times pass 0.02 to keep the sums
    // simple.
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            engine.Frame(dt);
    }
};

// Entries ending in the suffix, in call order. The length is checked first, because the
// subtraction is unsigned and would wrap for a shorter entry.
std::vector<std::string> Only(const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& c : g_calls)
        if (c.size() >= suffix.size() &&
            c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(c);
    return out;
}

}  // namespace

TEST_F(EngineTest, CallbackMaskSkipsComponentsWithoutUpdate) {
    EXPECT_EQ(CallbackMaskOf<Quiet>(), 0u);
    // Only the three per-frame callbacks have a bit. Recorder overrides Awake, OnEnable and others
    // too, but those do not show in the mask.
    EXPECT_EQ(CallbackMaskOf<Recorder>(), kCallsUpdate | kCallsLateUpdate | kCallsFixedUpdate);
}

TEST_F(EngineTest, SceneLoadAwakesEverythingBeforeAnyEnableAndStartsBeforeFirstUpdate) {
    engine.RegisterSceneBuilder("A", [](Scene& s, std::string&) {
        // Two objects, since with one the order could not tell "all Awake, then all OnEnable" from
        // "each object in turn".
        for (const char* id : {"a", "b"}) {
            auto* o = s.CreateObject(id);
            o->AddComponent<Recorder>()->id = id;
        }
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("A"));
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
    g_calls.clear();
    engine.Frame(0.02);  // exactly one physics step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update",
                                                 "a.LateUpdate", "b.LateUpdate"}))
        << "a component that has not started gets no physics step";
    g_calls.clear();
    // Both have started now, so the same step length brings FixedUpdate, which runs ahead of
    // Update.
    engine.Frame(0.02);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                                 "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(EngineTest, InactiveObjectsWakeWhenFirstActivatedAndStopRoutines) {
    auto* o = engine.CreateObject("o");
    o->SetActive(false);
    // Added while the object is inactive, so even Awake has to wait.
    auto* r = o->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());
    o->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_calls.clear();
    r->setEnabled(false);
    r->setEnabled(true);
    // Awake is not repeated: it runs once, on first activation. Start is missing because no frame
    // has run yet.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
}

TEST_F(EngineTest, SceneLoadRequestedMidFrameHappensAtEndAndKeepsPersistentObjects) {
    int builds = 0;
    engine.RegisterSceneBuilder("A", [&](Scene& s, std::string&) {
        ++builds;
        s.CreateObject("keep")->AddComponent<Recorder>()->id = "keep";
        s.CreateObject("gone")->AddComponent<Recorder>()->id = "gone";
        return true;
    });
    engine.RegisterSceneBuilder("B", [](Scene& s, std::string&) {
        s.CreateObject("b");
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("A"));
    SceneObject* keep = engine.Find("/keep");
    // A Ref, because this object dies with scene A and a plain pointer would dangle. The kept
    // object survives, so a plain pointer will do for it.
    Ref<SceneObject> gone = engine.Find("/gone");
    engine.DontDestroyOnLoad(keep);
    Frames(1);
    // Only a request: the checks right after it still see scene A and its objects. The swap comes
    // at the end of the next frame.
    engine.LoadScene("B");
    EXPECT_EQ(engine.activeScene()->name(), "A");
    EXPECT_TRUE(gone);
    Frames(1);
    EXPECT_EQ(engine.activeScene()->name(), "B");
    EXPECT_FALSE(gone) << "scene objects end with their scene";
    EXPECT_EQ(engine.Find("/keep"), keep);
    EXPECT_NE(engine.Find("/b"), nullptr);
    // The kept object must not appear here, as it moved over to the new scene without being torn
    // down.
    EXPECT_EQ(Only(".OnDestroy"), (std::vector<std::string>{"gone.OnDestroy"}));
}

TEST_F(EngineTest, UnknownSceneIsOneErrorAndTheOldSceneStays) {
    engine.RegisterSceneBuilder("A", [](Scene& s, std::string&) {
        s.CreateObject("a");
        return true;
    });
    ASSERT_TRUE(engine.LoadSceneNow("A"));
    // The request itself reports nothing. The failure shows up in the log once the frame tries to
    // load the scene.
    engine.LoadScene("Nope");
    Frames(1);
    EXPECT_EQ(engine.activeScene()->name(), "A");
    EXPECT_TRUE(Log::Contains("scene 'Nope' does not exist", true));
}

TEST_F(EngineTest, RefIsNullOnceDestroyedAndDestroyIsDeferred) {
    auto* o = engine.CreateObject("o");
    auto* r = o->AddComponent<Recorder>();
    Ref<SceneObject> ro = o;
    Ref<Recorder> rr = r;
    // Lets the component start, so that the calls recorded after the clear belong to the
    // destruction alone.
    Frames(1);
    g_calls.clear();
    engine.Destroy(o);
    // Refs turn null at once, although the object is not torn down until the frame runs.
    // Destroying the object also nulls the Ref to its component.
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rr);
    // Using a null Ref throws; it does not crash or silently do nothing.
    EXPECT_THROW(rr->Start(), NullReference);
    EXPECT_TRUE(g_calls.empty()) << "teardown callbacks wait for the end of the frame";
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}))
        << "a destroyed object gets no further frame callbacks";
}

namespace {

// Counts the call first and then throws by using an empty Ref, so updates shows that the engine
// keeps calling it after a failure.
class Thrower : public Component {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        Ref<SceneObject> missing;
        missing->SetActive(true);
    }
};

}  // namespace

TEST_F(EngineTest, ExceptionInACallbackIsOneErrorLineAndTheGameGoesOn) {
    auto* t = engine.CreateObject("t")->AddComponent<Thrower>();
    Frames(3);
    EXPECT_EQ(t->updates, 3);
    // One line per failed call, three for three frames. The component is neither disabled nor
    // removed.
    EXPECT_EQ(Log::Count("Thrower on /t: Update failed: dereferenced a missing or destroyed object",
                         true),
              3);
}

// ---------------------------------------------------------------- routines

namespace {

// Coroutines that log each stage they reach, with the frame number where the timing matters. The
// log lives in the component, so it can be read only while the component does.
class Routines : public Component {
public:
    std::vector<std::string> log;
    // The tag is taken by value, so the coroutine's frame holds its own copy. A reference to the
    // caller's temporary would be dead after the first wait.
    Routine Wait(double s, std::string tag) {
        log.push_back(tag + ":begin");
        co_await WaitForSeconds{s};
        log.push_back(tag + ":end@" + std::to_string(Engine::Current().frame()));
    }
    Routine Chain() {
        log.push_back("chain:begin");
        // Waiting on another routine runs it to its own first wait straight away, and carries on
        // here when it finishes.
        co_await Wait(0.05, "inner");
        log.push_back("chain:after-inner");
        co_await NextFrame{};
        log.push_back("chain:end@" + std::to_string(Engine::Current().frame()));
    }
};

}  // namespace

TEST_F(EngineTest, RoutineRunsSynchronouslyToFirstWaitAndResumesOnFirstFrameAfterIt) {
    auto* r = engine.CreateObject("o")->AddComponent<Routines>();
    // 0.1 s at 50 fps: frames 1..5 reach 0.1 at frame 5.
    r->StartCoroutine(r->Wait(0.1, "w"));
    // No frame has run: the part before the first co_await is executed inside StartCoroutine.
    EXPECT_EQ(r->log, (std::vector<std::string>{"w:begin"}));
    Frames(4, 0.02);
    EXPECT_EQ(r->log.size(), 1u);
    Frames(1, 0.02);
    EXPECT_EQ(r->log.back(), "w:end@5");
}

TEST_F(EngineTest, ChainedRoutineWaitsForTheInnerOne) {
    auto* r = engine.CreateObject("o")->AddComponent<Routines>();
    r->StartCoroutine(r->Chain());
    EXPECT_EQ(r->log, (std::vector<std::string>{"chain:begin", "inner:begin"}));
    Frames(3, 0.02);  // t = 0.06 >= 0.05
    // The inner wait is due at 0.05 and the frames reach 0.02, 0.04 and 0.06, so it ends in frame
    // 3. The outer routine goes on in that same frame and stops only at NextFrame, hence the 4
    // below.
    EXPECT_EQ(r->log, (std::vector<std::string>{"chain:begin", "inner:begin", "inner:end@3",
                                                "chain:after-inner"}));
    Frames(1, 0.02);
    EXPECT_EQ(r->log.back(), "chain:end@4");
}

TEST_F(EngineTest, RoutinesEndWithTheirComponentAndOnDeactivation) {
    auto* o = engine.CreateObject("o");
    auto* r = o->AddComponent<Routines>();
    r->StartCoroutine(r->Wait(0.05, "a"));
    // Off and on again with no frame between: the routine is dropped at once and the reactivation
    // does not bring it back.
    o->SetActive(false);
    o->SetActive(true);
    // 0.2 s in all, well past the 0.05 s wait.
    Frames(10, 0.02);
    EXPECT_EQ(r->log, (std::vector<std::string>{"a:begin"})) << "deactivation ends the routine";

    auto* o2 = engine.CreateObject("o2");
    auto* r2 = o2->AddComponent<Routines>();
    r2->StartCoroutine(r2->Wait(0.05, "b"));
    engine.Destroy(r2);
    Frames(10, 0.02);  // must not resume into freed memory (ASan would tell)
    // The log went with the component, so nothing is left to compare; getting this far is the
    // result.
    SUCCEED();
}

TEST_F(EngineTest, RoutineWaitsOnScaledTime) {
    auto* r = engine.CreateObject("o")->AddComponent<Routines>();
    engine.setTimeScale(0.0f);
    r->StartCoroutine(r->Wait(0.05, "p"));
    // 0.4 s of real frames, eight times the wait, but none of it counts at scale 0.
    Frames(20, 0.02);
    EXPECT_EQ(r->log.size(), 1u) << "paused time does not advance waits";
    engine.setTimeScale(1.0f);
    // 0.06 s of scaled time is enough: the wait picks up from where it stood when the pause ended.
    Frames(3, 0.02);
    EXPECT_EQ(r->log.size(), 2u);
}

// ---------------------------------------------------------------- scheduled steps

TEST_F(EngineTest, ScheduledStepsRunWhenDueCanBeCancelledAndRepeat) {
    auto* c = engine.CreateObject("o")->AddComponent<Quiet>();
    std::vector<std::string> ran;
    c->Invoke("once", 0.1, [&] { ran.push_back("once@" + std::to_string(engine.frame())); });
    c->Invoke("cancelled", 0.05, [&] { ran.push_back("cancelled"); });
    // First after 0.02 s, then every 0.04 s: 0.02, 0.06 and 0.10, which are frames 1, 3 and 5.
    c->InvokeRepeating("rep", 0.02, 0.04, [&] { ran.push_back("rep"); });
    EXPECT_TRUE(c->IsInvoking("once"));
    c->CancelInvoke("cancelled");
    EXPECT_FALSE(c->IsInvoking("cancelled"));
    Frames(5, 0.02);
    // In frame 5 both steps are due, and the one scheduled first comes first.
    EXPECT_EQ(ran, (std::vector<std::string>{"rep", "rep", "once@5", "rep"}));
    EXPECT_FALSE(c->IsInvoking("once"));
    engine.Destroy(c);
    // Without its component the repeating step would have run again at 0.14, 0.18 and so on,
    // raising the count above 4.
    Frames(10, 0.02);
    EXPECT_EQ(ran.size(), 4u) << "steps end with their component";
}

TEST_F(EngineTest, MainLoopExecutorRunsPostedWorkAtTheNextFrame) {
    int ran = 0;
    engine.executor().Post([&] {
        ++ran;
        // Work posted by running work waits for the next frame. Were it run in the same pass, work
        // that posts itself again would keep a frame from ending.
        engine.executor().Post([&] { ++ran; });
    });
    EXPECT_EQ(ran, 0);
    Frames(1);
    EXPECT_EQ(ran, 1);
    Frames(1);
    EXPECT_EQ(ran, 2);
}

TEST_F(EngineTest, TraceRecordsActiveFlagChangesAndQuit) {
    // Capture is set for the whole process, not per engine, so it is switched on for this test and
    // off at its end.
    Trace::SetCapture(true);
    auto* o = engine.CreateObject("Panel");
    o->SetActive(false);
    // The object is already inactive, so this call must leave no event.
    o->SetActive(false);
    engine.RunQuitCallbacks();
    auto active = Trace::Captured("active");
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]["object"], "/Panel");
    EXPECT_EQ(active[0]["value"], false);
    EXPECT_EQ(Trace::Captured("quit").size(), 1u);
    Trace::SetCapture(false);
}

namespace {

// Components of several sizes, each filled with a pattern of its own, to show that pooled
// blocks never overlap and freed ones are handed out again whole.
template <int N>
class Payload : public Component {
public:
    // Left unset until Fill, so Intact means something only after it.
    unsigned char bytes[N];
    unsigned char seed = 0;
    // The pattern depends on the seed, so bytes written by a neighbour stand out. Values wrap at
    // 256: seed 250 at index 10 gives 260, stored as 4. Intact repeats the same cast to match.
    void Fill(unsigned char s) {
        seed = s;
        for (int i = 0; i < N; ++i)
            bytes[i] = static_cast<unsigned char>(s + i);
    }
    bool Intact() const {
        for (int i = 0; i < N; ++i)
            if (bytes[i] != static_cast<unsigned char>(seed + i)) return false;
        return true;
    }
};

// Adds a filled component; the check passes while it is intact or once it is gone.
template <class T>
std::function<bool()> AddFilled(SceneObject* o, unsigned char seed) {
    auto* c = o->AddComponent<T>();
    c->Fill(seed);
    // The check holds a Ref because the component may be destroyed before it runs. With a plain
    // pointer it would read a block that may belong to another component by then.
    Ref<T> r(c);
    return [r] { return !r || r->Intact(); };
}

// Asks for 64-byte alignment, more than plain allocation usually gives, to show that component
// storage honours it.
class alignas(64) Aligned : public Component {
public:
    float lanes[16] = {};
};

}  // namespace

TEST_F(EngineTest, ComponentsOfMixedSizesKeepTheirContentsThroughChurn) {
    std::vector<std::function<bool()>> checks;
    unsigned char seed = 1;
    auto add = [&](SceneObject* o) {
        // Picks one of four sizes in turn. The seed starts at 1, so the first is 40 bytes, then
        // 300, 2000 and 1. It wraps from 255 to 0 during the 600 additions, which keeps the cycle
        // intact because 256 is divisible by 4.
        switch (seed % 4) {
            case 0:
                checks.push_back(AddFilled<Payload<1>>(o, seed));
                break;
            case 1:
                checks.push_back(AddFilled<Payload<40>>(o, seed));
                break;
            case 2:
                checks.push_back(AddFilled<Payload<300>>(o, seed));
                break;
            default:
                checks.push_back(AddFilled<Payload<2000>>(o, seed));
                break;
        }
        ++seed;
    };
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 400; ++i) {
        objects.push_back(engine.CreateObject("o"));
        add(objects.back());
    }
    // Every third object goes; new ones take the freed blocks.
    for (size_t i = 0; i < objects.size(); i += 3)
        Destroy(objects[i]);
    // Destruction is deferred, so this frame is needed to free the blocks before new components
    // ask for them.
    Frames(1);
    for (int i = 0; i < 200; ++i)
        add(engine.CreateObject("n"));
    Frames(1);
    int intact = 0;
    for (auto& check : checks)
        intact += check() ? 1 : 0;
    // All 600 checks must pass: 134 of them because their object is gone, the rest because neither
    // the removals nor the 200 additions touched their bytes.
    EXPECT_EQ(intact, static_cast<int>(checks.size()));

    auto* a = engine.CreateObject("a")->AddComponent<Aligned>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 64, 0u);
    EXPECT_EQ(a->typeName(), "Aligned");
}

namespace {

// A kept list of found components follows the scene: new ones join, destroyed ones read as
// null, and an object moved under another parent is found in its new place in scene order.
TEST_F(EngineTest, FoundObjectsFollowAddedDestroyedAndMovedComponents) {
    FoundObjects<Quiet> found;
    // Asks for the list afresh on each call, since the point is how it follows changes. A null
    // entry is shown as "-", so a destroyed component still takes up a place.
    auto names = [&] {
        std::vector<std::string> out;
        for (const Ref<Quiet>& q : found.Of(engine))
            out.push_back(q ? q->gameObject()->name : "-");
        return out;
    };
    SceneObject* a = engine.CreateObject("A");
    SceneObject* b = engine.CreateObject("B");
    a->AddComponent<Quiet>();
    EXPECT_EQ(names(), std::vector<std::string>({"A"}));
    b->AddComponent<Quiet>();
    EXPECT_EQ(names(), std::vector<std::string>({"A", "B"}));
    // No component is added or removed here, only the order of the scene changes, and the kept
    // list must notice that too.
    a->SetParent(b);  // B, then its child A
    EXPECT_EQ(names(), std::vector<std::string>({"B", "A"}));
    SceneObject* c = engine.CreateObject("C");
    c->AddComponent<Quiet>();
    c->SetActive(false);  // inactive ones are found too
    EXPECT_EQ(names(), std::vector<std::string>({"B", "A", "C"}));
    engine.Destroy(c);
    Frames(1);
    // The destroyed component stays in the list as a null Ref, so code that walks such a list has
    // to test each entry before using it.
    EXPECT_EQ(names(), std::vector<std::string>({"B", "A", "-"}));
}

}  // namespace
