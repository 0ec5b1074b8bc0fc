/*
 * Drives an AnimationController through its flags, triggers, transitions and declared parameters,
 * and checks the state it reports and the "anim" trace events it emits. Flags emit an event when
 * their value changes, triggers on each SetTrigger. Transitions are taken inside engine.Frame, so
 * a test sets its inputs first, runs a frame and only then looks at currentState.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/Reflection.h"
#include "support/TracedEngine.h"

using namespace bw;

namespace {

// Both members are set up by initializers, which run after the base class is built, so its engine
// already exists. The object must stay declared before the component, because members are
// initialized in declaration order.
struct AnimationControllerTest : testsupport::TracedEngineTest {
    SceneObject* girl = engine.CreateObject("Girl");
    AnimationController* anim = girl->AddComponent<AnimationController>();
};

}  // namespace

TEST_F(AnimationControllerTest, FlagsAreTracedOnlyWhenTheyChange) {
    anim->SetBool("Walk", false);  // already false: no event
    anim->SetBool("Walk", true);
    anim->SetBool("Walk", true);
    anim->SetBool("Walk", false);
    EXPECT_FALSE(anim->GetBool("Walk"));
    auto events = Trace::Captured("anim");
    // Four SetBool calls but two changes, off to on and on to off, hence two events.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["object"], "/Girl");
    EXPECT_EQ(events[0]["flag"], "Walk");
    EXPECT_EQ(events[0]["value"], true);
    EXPECT_EQ(events[1]["value"], false);
    // A flag event has no "trigger" key and a trigger event no "flag" key, so a reader of the
    // trace can tell them apart by key.
    EXPECT_FALSE(events[0].contains("trigger"));
}

TEST_F(AnimationControllerTest, TriggersStaySetUntilResetAndEveryFireIsCountedAndTraced) {
    anim->SetTrigger("Picked");
    anim->SetTrigger("Idle");
    // Firing a trigger that is already set still counts and is traced, unlike setting a flag to
    // the value it has.
    anim->SetTrigger("Idle");
    engine.Frame(0.1);
    EXPECT_TRUE(anim->IsTriggerSet("Picked")) << "no state machine consumes it";
    EXPECT_EQ(anim->TriggerCount("Idle"), 2);
    EXPECT_EQ(anim->TriggerCount("Picked"), 1);
    EXPECT_EQ(anim->TriggerCount("Air"), 0);
    anim->ResetTrigger("Picked");
    EXPECT_FALSE(anim->IsTriggerSet("Picked"));
    // Resetting clears the pending trigger but not its count, and adds no event: the three below
    // are the three SetTrigger calls.
    EXPECT_EQ(anim->TriggerCount("Picked"), 1);
    auto events = Trace::Captured("anim");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["object"], "/Girl");
    EXPECT_EQ(events[0]["trigger"], "Picked");
    EXPECT_EQ(events[2]["trigger"], "Idle");
    EXPECT_FALSE(events[0].contains("flag"));
}

TEST_F(AnimationControllerTest, StateMachineConsumesTriggersFollowsFlagsAndExitTimes) {
    anim->defaultState = "Idle";
    // A row reads: from state, to state, trigger, flag, value that flag must have, seconds to
    // spend in the from state first. An empty string leaves that condition out. Order matters,
    // since the first row that fits wins.
    anim->transitions = {
        {"", "Picked", "Picked", "", true, 0.0f},   // from any state, on the trigger
        {"Picked", "Idle", "", "", true, 0.5f},     // back after half a second
        {"Idle", "Walk", "", "Walk", true, 0.0f},   // while the flag is on
        {"Walk", "Idle", "", "Walk", false, 0.0f},  // and back when it goes off
    };
    // The default state is reported before any frame has run.
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->SetTrigger("Picked");
    engine.Frame(0.1);
    EXPECT_EQ(anim->currentState(), "Picked");
    EXPECT_FALSE(anim->IsTriggerSet("Picked")) << "the transition consumed it";
    // The state has lasted about 0.3 s here, short of the 0.5 s exit time; the next frame takes it
    // past that and back to Idle.
    engine.Frame(0.3);
    EXPECT_EQ(anim->currentState(), "Picked");
    engine.Frame(0.3);
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->SetBool("Walk", true);
    engine.Frame(0.1);
    EXPECT_EQ(anim->currentState(), "Walk");
    engine.Frame(0.1);
    EXPECT_EQ(anim->currentState(), "Walk") << "an any-state transition never re-enters";
    anim->SetBool("Walk", false);
    // Two rows fit in the coming frame: Walk to Idle, as the flag is off, and any state to Picked.
    // The Picked row comes first in the list, so it is taken.
    anim->SetTrigger("Picked");
    engine.Frame(0.1);
    EXPECT_EQ(anim->currentState(), "Picked") << "one transition a frame, the first that fits";
    EXPECT_FALSE(anim->IsTriggerSet("Picked"));
}

TEST_F(AnimationControllerTest, DeclaredParametersGiveDefaultsAndAreReadFromSceneData) {
    const TypeInfo* info = ComponentRegistry::Get().Find("AnimationController");
    ASSERT_NE(info, nullptr);
    LoadContext ctx;
    auto json = Json::parse(R"([{"name": "Sit", "type": "bool", "defaultBool": true},
                                {"name": "Speed", "type": "float", "defaultFloat": 1.5},
                                {"name": "Idle", "type": "trigger"}])");
    // Reads the list through the registered field, the way scene data reaches the component,
    // instead of filling the member directly.
    ASSERT_TRUE(info->FindField("parameters")->read(*anim, json, ctx)) << ctx.error;
    EXPECT_TRUE(anim->GetBool("Sit"));
    EXPECT_EQ(anim->GetFloat("Speed"), 1.5f);
    // "Stand" was not declared, and an undeclared flag reads as false.
    EXPECT_FALSE(anim->GetBool("Stand"));
    EXPECT_FALSE(anim->IsTriggerSet("Idle"));
    anim->SetBool("Sit", false);
    // One event in total also shows that reading the declared defaults traced nothing.
    EXPECT_EQ(Trace::Captured("anim").size(), 1u) << "leaving the default is a change";

    auto bad = Json::parse(R"([{"name": "X", "type": "colour"}])");
    EXPECT_FALSE(info->FindField("parameters")->read(*anim, bad, ctx));
    EXPECT_NE(ctx.error.find("colour"), std::string::npos);
}
