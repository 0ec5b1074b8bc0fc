#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "tests/world/WorldFixture.h"
#include "world/Door.h"
#include "world/Door1.h"
#include "world/DoorOutside.h"
#include "world/Doorinside.h"

using worldtest::WorldFixture;

namespace {

struct DoorsTest : WorldFixture {
    bw::SceneObject* leafA = nullptr;
    bw::SceneObject* leafB = nullptr;
    bw::Collider* player = nullptr;
    bw::Collider* other = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        leafA = engine.CreateObject("LeafA");
        leafB = engine.CreateObject("LeafB");
        auto* p = engine.CreateObject("Teacher");
        p->tag = "Player";
        player = p->AddComponent<bw::BoxCollider>();
        other = engine.CreateObject("Crate")->AddComponent<bw::BoxCollider>();
    }
    // Each door type names its leaf fields itself; A is always the first leaf.
    void Hang(Door& d) {
        d.Door1 = leafA;
        d.Door2 = leafB;
    }
    void Hang(Door1& d) {
        d.Door11 = leafA;
        d.Door2 = leafB;
    }
    void Hang(TimedDoubleDoor& d) {
        d.Door = leafA;
        d.Door1 = leafB;
    }
    // A door on its own object, its leaves hung, after its first frame.
    template <class D>
    D* MakeDoor() {
        auto* door = engine.CreateObject("Door")->AddComponent<D>();
        Hang(*door);
        Frames(1);
        return door;
    }
    // A door for the teacher alone stays shut when something else comes in.
    void ExpectIgnoresOthers(PlayerDoubleDoor& door, int frames) {
        door.OnTriggerEnter(*other);
        Frames(frames);
        ExpectLeaves(0, 0, "other tag");
    }
    // A timed door opened by a crate at t0 and entered again by the teacher at t0 + 2 is open
    // until the first wait ends at t0 + 5. Returns t0.
    double EnterTwice(TimedDoubleDoor& door, float openA, float openB) {
        double t0 = engine.time();
        door.OnTriggerEnter(*other);  // anything opens it, not only the teacher
        EXPECT_TRUE(door.trigger);
        RunUntil(t0 + 1.05);
        ExpectLeaves(openA, openB, "open after the first entry");
        RunUntil(t0 + 2.0);
        door.OnTriggerEnter(*player);
        RunUntil(t0 + 4.95);
        ExpectLeaves(openA, openB, "still open");
        EXPECT_TRUE(door.trigger);
        return t0;
    }
    // Both leaves' headings, each within a tenth of a degree of the wanted one.
    void ExpectLeaves(float a, float b, const char* when) {
        EXPECT_NEAR(bw::Mathf::DeltaAngle(leafA->transform().eulerAngles().y, a), 0.0f, 0.1f)
            << when << ": leaf A at " << leafA->transform().eulerAngles().y;
        EXPECT_NEAR(bw::Mathf::DeltaAngle(leafB->transform().eulerAngles().y, b), 0.0f, 0.1f)
            << when << ": leaf B at " << leafB->transform().eulerAngles().y;
    }
    float YawA() { return leafA->transform().eulerAngles().y; }
};

TEST_F(DoorsTest, DoorOpensFastForThePlayerAndClosesSlowly) {
    auto* door = MakeDoor<Door>();
    ExpectIgnoresOthers(*door, 40);
    EXPECT_EQ(bw::Log::Count("Door", true), 0);

    double t0 = engine.time();
    door->OnTriggerEnter(*player);
    EXPECT_EQ(bw::Log::Count("Door", true), 1);
    RunUntil(t0 + 0.25);
    EXPECT_GT(YawA(), 10.0f);
    EXPECT_LT(YawA(), 90.0f);
    RunUntil(t0 + 0.55);
    ExpectLeaves(90, -90, "open");

    door->OnTriggerExit(*other);
    Frames(5);
    ExpectLeaves(90, -90, "other tag leaving");

    t0 = engine.time();
    door->OnTriggerExit(*player);
    EXPECT_EQ(bw::Log::Count("Door", true), 2);
    RunUntil(t0 + 1.5);
    EXPECT_GT(YawA(), 1.0f);  // three seconds to close
    EXPECT_LT(YawA(), 89.0f);
    RunUntil(t0 + 3.05);
    ExpectLeaves(0, 0, "closed");
}

TEST_F(DoorsTest, DoorLeftSoonAfterEnteringClosesOverTheRunningOpen) {
    auto* door = MakeDoor<Door>();
    double t0 = engine.time();
    door->OnTriggerEnter(*player);
    RunUntil(t0 + 0.2);
    door->OnTriggerExit(*player);
    // Both tweens run; the close, made later, has the last word every frame, so the leaf
    // never gets fully open and ends shut three seconds after the exit.
    float peak = 0.0f;
    while (engine.time() < t0 + 3.0) {
        Frames(1);
        peak = std::max(peak, YawA() > 180.0f ? 0.0f : YawA());
    }
    EXPECT_LT(peak, 89.0f);
    RunUntil(t0 + 3.25);
    ExpectLeaves(0, 0, "closed");
}

TEST_F(DoorsTest, Door1SwingsMirroredInOneSecondEachWay) {
    auto* door = MakeDoor<Door1>();
    ExpectIgnoresOthers(*door, 70);

    double t0 = engine.time();
    door->OnTriggerEnter(*player);
    RunUntil(t0 + 1.05);
    ExpectLeaves(-90, 90, "open");
    t0 = engine.time();
    door->OnTriggerExit(*player);
    RunUntil(t0 + 0.5);
    EXPECT_GT(YawA(), 180.0f);  // on its way back from 270
    RunUntil(t0 + 1.05);
    ExpectLeaves(0, 0, "closed");
    EXPECT_EQ(bw::Log::Count("Door", true), 0);  // this one writes nothing
}

TEST_F(DoorsTest, DoorinsideSecondEntryDoesNotKeepItOpen) {
    auto* door = MakeDoor<Doorinside>();
    EXPECT_EQ(door->openAngle, 90.0f);
    EXPECT_EQ(door->openAngle1, -90.0f);

    double t0 = EnterTwice(*door, 90, -90);
    RunUntil(t0 + 5.02);
    EXPECT_FALSE(door->trigger);  // the first wait shut it
    RunUntil(t0 + 6.1);
    ExpectLeaves(0, 0, "closed by the first wait");
    RunUntil(t0 + 9.0);
    ExpectLeaves(0, 0, "the second wait leaves it closed");
    EXPECT_FALSE(door->trigger);
}

TEST_F(DoorsTest, DoorinsideOneEntryClosesFiveSecondsLater) {
    auto* door = MakeDoor<Doorinside>();
    double t0 = engine.time();
    door->OnTriggerEnter(*player);
    RunUntil(t0 + 4.95);
    ExpectLeaves(90, -90, "open");
    RunUntil(t0 + 6.1);
    ExpectLeaves(0, 0, "closed");
}

TEST_F(DoorsTest, DoorOutsideSecondEntryReopensItAfterTheClose) {
    auto* door = MakeDoor<DoorOutside>();
    double t0 = EnterTwice(*door, -90, 90);
    RunUntil(t0 + 6.1);
    ExpectLeaves(-180, -180, "closed by the first wait");
    EXPECT_FALSE(door->trigger);
    RunUntil(t0 + 8.1);
    ExpectLeaves(-90, 90, "the second wait opens it again");
    RunUntil(t0 + 20.0);
    ExpectLeaves(-90, 90, "and it stays open");
}

// The whole path: the teacher's capsule walking through a real trigger volume.
TEST_F(DoorsTest, TeacherWalkingThroughTheTriggerOpensAndClosesTheDoor) {
    Ground();
    Teacher t = MakeTeacher();
    auto* doorObj = engine.CreateObject("Door");
    doorObj->transform().setLocalPosition({0, 1, 3});
    auto* volume = doorObj->AddComponent<bw::BoxCollider>();
    volume->isTrigger = true;
    volume->size = {3, 2, 1};
    Hang(*doorObj->AddComponent<Door>());
    bw::Physics::SyncTransforms();

    Axis("Vertical", 1);
    while (bw::Log::Count("Door", true) == 0 && engine.time() < 10)
        Frames(1);
    ASSERT_EQ(bw::Log::Count("Door", true), 1);
    EXPECT_NEAR(t.obj->transform().position().z, 3.0f - 0.5f - 0.3f, 0.1f);  // capsule at the face
    double enteredAt = engine.time();
    RunUntil(enteredAt + 0.55);
    ExpectLeaves(90, -90, "open");
    while (bw::Log::Count("Door", true) == 1 && engine.time() < 20)
        Frames(1);
    ASSERT_EQ(bw::Log::Count("Door", true), 2);
    EXPECT_NEAR(t.obj->transform().position().z, 3.0f + 0.5f + 0.3f, 0.1f);
    RunUntil(engine.time() + 3.05);
    ExpectLeaves(0, 0, "closed");
}

}  // namespace
