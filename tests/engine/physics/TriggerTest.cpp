/*
 * Checks that overlaps with trigger colliders are told as matching enters and exits, to the
 * trigger's object and to the visitor's. Each test places a trigger and something to meet it, adds
 * logs before the first frame, then walks, waits or switches something off and compares the logged
 * strings, which name the other side. An enter needs a frame to be noticed, while switching a side
 * off gives the exit inside that very call.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/SphereCollider.h"

using namespace bw;
using namespace bw::test;

namespace {

struct TriggerTest : PhysicsFixture {
    // A trigger volume 2 x 3 x 1 across the walker's path at z = 3.
    SceneObject* Gate(const std::string& name = "Gate") {
        // Its foot is on the ground and it spans z 2.5 to 3.5.
        SceneObject* g = Box(name, {0, 1.5f, 3}, {2, 3, 1});
        g->GetComponent<BoxCollider>()->isTrigger = true;
        return g;
    }
};

TEST_F(TriggerTest, WalkingThroughGivesOneEnterAndOneExitOnBothSides) {
    Ground();
    auto* gateLog = Gate()->AddComponent<ContactLog>();
    auto* cc = Walker({0, 0, 0});
    auto* walkerLog = cc->gameObject()->AddComponent<ContactLog>();
    // Speed 2 for 1.6 seconds ends at z = 3.2, inside the gate, so only the enter may have come.
    // The second walk leads well out of it.
    Walk(cc, {0, 0, 2}, 1.6f);
    EXPECT_EQ(gateLog->events, std::vector<std::string>{"enter:Walker"});
    EXPECT_EQ(walkerLog->events, std::vector<std::string>{"enter:Gate"});
    Walk(cc, {0, 0, 2}, 2.0f);
    EXPECT_EQ(gateLog->events, (std::vector<std::string>{"enter:Walker", "exit:Walker"}));
    EXPECT_EQ(walkerLog->events, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
    EXPECT_GT(cc->transform().position().z, 4.0f) << "a trigger doesn't block";
}

// Ways for an overlap to end without either side moving away.
enum class Ending { Deactivate, Destroy, DisableCollider, DeactivateWalker };

class EndedOverlap : public TriggerTest, public ::testing::WithParamInterface<Ending> {};

// The walker starts in the middle of the gate and two frames bring the enter. Apart from Destroy,
// no frame runs between the change and the checks, so an exit sent only on the next step would
// fail.
TEST_P(EndedOverlap, GivesTheExitAtOnce) {
    Ground();
    SceneObject* gate = Gate();
    auto* gateLog = gate->AddComponent<ContactLog>();
    auto* cc = Walker({0, 0, 3});
    auto* walkerLog = cc->gameObject()->AddComponent<ContactLog>();
    Frames(2);
    ASSERT_EQ(walkerLog->Count("enter:Gate"), 1);
    switch (GetParam()) {
        case Ending::Deactivate:
            gate->SetActive(false);
            break;
        case Ending::Destroy:
            Destroy(gate);
            Frames(1);  // destruction happens at the end of the frame
            break;
        case Ending::DisableCollider:
            gate->GetComponent<BoxCollider>()->setEnabled(false);
            // Only the collider is off; the gate's object is still active, so its log can be asked
            // as well.
            EXPECT_EQ(gateLog->Count("exit:Walker"), 1) << "the gate's own components still hear";
            break;
        case Ending::DeactivateWalker:
            cc->gameObject()->SetActive(false);
            EXPECT_EQ(gateLog->Count("exit:Walker"), 1);
            break;
    }
    // A deactivated walker doesn't hear its own exit, so its log stays at one enter and no exit,
    // which the last line checks as 0.
    if (GetParam() != Ending::DeactivateWalker) {
        EXPECT_EQ(walkerLog->Count("exit:Gate"), 1);
    }
    // More frames, to catch an exit told twice or an enter from a pair that was kept.
    Frames(3);
    EXPECT_EQ(walkerLog->Count("enter:Gate"), 1) << "no enter again while gone";
    EXPECT_EQ(walkerLog->Count("exit:Gate"), GetParam() == Ending::DeactivateWalker ? 0 : 1);
}

// A new ending must be added here too, or it is never run.
INSTANTIATE_TEST_SUITE_P(Ways, EndedOverlap,
                         ::testing::Values(Ending::Deactivate, Ending::Destroy,
                                           Ending::DisableCollider, Ending::DeactivateWalker));

TEST_F(TriggerTest, AReactivatedTriggerEntersAgain) {
    Ground();
    SceneObject* gate = Gate();
    auto* cc = Walker({0, 0, 3});
    auto* log = cc->gameObject()->AddComponent<ContactLog>();
    Frames(2);
    gate->SetActive(false);
    // Nobody moves between the frames: switching the gate on again is enough to begin a new
    // overlap.
    Frames(2);
    gate->SetActive(true);
    Frames(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter:Gate", "exit:Gate", "enter:Gate"}));
}

// Like a pickup that vanishes as soon as it is touched.
class VanishOnTouch : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override {
        ++enters;
        // Deactivating gives the exit at once, so the exit is sent while this enter is still being
        // delivered.
        gameObject()->SetActive(false);
    }
};

TEST_F(TriggerTest, ATriggerThatHidesItselfOnEnterIsSafe) {
    Ground();
    auto* vanish = Gate()->AddComponent<VanishOnTouch>();
    auto* cc = Walker({0, 0, 3});
    auto* log = cc->gameObject()->AddComponent<ContactLog>();
    Frames(3);
    EXPECT_EQ(vanish->enters, 1);
    // The walker heard the exit; whether it heard the enter first depends on delivery order,
    // but it never hears an enter without its exit.
    EXPECT_EQ(log->Count("enter:Gate"), log->Count("exit:Gate"));
    // The pair must be gone from the world too, not just silent.
    EXPECT_EQ(PhysicsWorld::Current().stats().triggerPairs, 0);
}

TEST_F(TriggerTest, ATriggerOnAChildMovesWithTheWalker) {
    Ground();
    auto* cc = Walker({0, 0, 0});
    SceneObject* detector = engine.CreateObject("Detector");
    detector->SetParent(cc->gameObject(), false);
    detector->transform().setLocalPosition({0, 1, 0});
    auto* sensor = detector->AddComponent<SphereCollider>();
    // Centred 1 above the walker's origin, the sensor reaches 0.2 below the floor. With the walker
    // at z = 3, the bag's nearest edge is about 0.81 away, well within 1.2.
    sensor->radius = 1.2f;
    sensor->isTrigger = true;
    auto* log = detector->AddComponent<ContactLog>();
    // A plain static object on the way, and a trigger and a box nothing moving touches.
    Box("Bag", {0, 0.3f, 4}, {0.6f, 0.6f, 0.6f});
    SceneObject* far = Box("FarZone", {20, 0.5f, 20}, {4, 1, 4});
    far->GetComponent<BoxCollider>()->isTrigger = true;
    auto* farLog = far->AddComponent<ContactLog>();
    // Same centre as the zone, so the two overlap fully from the start; only the lack of movement
    // keeps them from meeting.
    Box("FarCrate", {20, 0.5f, 20}, {1, 1, 1});
    Walk(cc, {0, 0, 2}, 1.5f);
    EXPECT_EQ(log->Count("enter:Bag"), 1);
    EXPECT_EQ(log->Count("enter:Walker"), 0) << "a character's own parts don't meet";
    EXPECT_EQ(log->Count("enter:Ground"), 1) << "the sensor reaches the floor";
    EXPECT_TRUE(farLog->events.empty()) << "static against static never meets";
}

TEST_F(TriggerTest, ABodyFallingThroughATriggerIsReportedToBothAndToTheBody) {
    Ground();
    SceneObject* zone = Box("Zone", {0, 3, 0}, {4, 1, 4});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    SceneObject* crate = engine.CreateObject("Crate");
    crate->transform().setLocalPosition({0, 6, 0});
    crate->AddComponent<RigidBody>();
    auto* crateLog = crate->AddComponent<ContactLog>();
    SceneObject* part = engine.CreateObject("CratePart");
    part->SetParent(crate, false);
    // The collider is on the child and the body on the parent. Contacts are named after the
    // collider's object, hence CratePart in the zone's log, but are passed on to the body's object
    // as well.
    part->AddComponent<BoxCollider>();
    Frames(120);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:CratePart", "exit:CratePart"}));
    // The body's own object hears its part's contacts.
    EXPECT_EQ(crateLog->Count("enter:Zone"), 1);
    EXPECT_EQ(crateLog->Count("exit:Zone"), 1);
    // Reaching the ground also shows that the zone didn't hold the body up.
    EXPECT_EQ(crateLog->Count("collide:Ground"), 1);
}

}  // namespace
