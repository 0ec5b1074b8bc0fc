/*
 * Runs bodies through whole engine frames and checks where they end up, how fast they move and
 * which contacts they report. Most tests build a box with a body, set its fields before the first
 * frame, step, then read the transform and velocity back. Frames of 0.02 are used where a result
 * is worked out per fixed step. The last two tests run a stack of crates and a walker twice and
 * compare the final positions exactly, so they depend on the same creation order and the same
 * inputs each time.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/SphereCollider.h"

using namespace bw;
using namespace bw::test;

namespace {

struct RigidBodyTest : PhysicsFixture {
    // The position is the box's centre, so a crate of height 1 rests on the ground at y = 0.5. The
    // body is returned rather than the object, for the caller to set up before the next frame.
    RigidBody* Crate(const std::string& name, glm::vec3 pos, glm::vec3 size = {1, 1, 1}) {
        SceneObject* o = Box(name, pos, size);
        return o->AddComponent<RigidBody>();
    }
};

TEST_F(RigidBodyTest, FallsUnderGravityOnTheFixedStep) {
    auto* falling = Crate("Falling", {0, 100, 0});
    auto* floating = Crate("Floating", {5, 100, 0});
    floating->useGravity = false;
    auto* held = Crate("Held", {10, 100, 0});
    held->isKinematic = true;
    for (int i = 0; i < 50; ++i)
        engine.Frame(0.02);  // one second in fixed steps
    // Exact free fall gives 4.905 in one second. Stepping velocity before position gives 9.81 *
    // 0.0004 * 1275 = 5.003, which is 0.098 more, so the tolerance of 0.1 has almost no room for a
    // longer step.
    EXPECT_NEAR(falling->transform().position().y, 100 - 0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(falling->velocity.y, -9.81f, 0.05f);
    // Compared exactly: a body without gravity or a kinematic one must not drift even by rounding.
    EXPECT_EQ(floating->transform().position().y, 100.0f);
    EXPECT_EQ(held->transform().position().y, 100.0f);
}

TEST_F(RigidBodyTest, VelocitySetByCodeMovesTheBodyAndIsReadBack) {
    auto* rb = Crate("Puck", {0, 10, 0});
    rb->useGravity = false;
    rb->velocity = {3, 0, 0};
    for (int i = 0; i < 50; ++i)
        engine.Frame(0.02);
    EXPECT_NEAR(rb->transform().position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity.x, 3.0f, 1e-4f);
    // A velocity change takes no account of mass or step length, so z reads 2 after a single
    // frame.
    rb->AddForce({0, 0, 2}, ForceMode::VelocityChange);
    engine.Frame(0.02);
    EXPECT_NEAR(rb->velocity.z, 2.0f, 1e-4f);
}

TEST_F(RigidBodyTest, ATeleportedBodyContinuesFromItsNewPlace) {
    auto* rb = Crate("Crate", {0, 10, 0});
    rb->useGravity = false;
    rb->velocity = {1, 0, 0};
    Frames(10);
    rb->transform().setLocalPosition({50, 10, 0});  // moved by game code
    engine.Frame(0.02);
    // One step of 0.02 at speed 1 from x = 50: the jump is kept, and so is the velocity.
    EXPECT_NEAR(rb->transform().position().x, 50.02f, 1e-3f);
}

TEST_F(RigidBodyTest, ALowCentreOfMassKeepsATallBoxUpright) {
    Ground();
    for (bool low : {false, true}) {
        auto* rb = Crate("Tower", {0, 2, 0}, {1, 4, 1});
        // With its centre of mass 2 above a base of half width 0.5, the box tips past atan(0.5 /
        // 2) = 14 degrees, so 25 is too far. With the centre only 0.1 above the base the limit is
        // about 79 degrees, and the same lean rights itself.
        rb->transform().setEulerAngles({0, 0, 25});
        {
            glm::vec3 p = rb->transform().localPosition();
            // Leaning by 25 degrees, the lowest corner is 2 * cos 25 + 0.5 * sin 25 = 2.02 below
            // the centre. At y = 2 it would start inside the ground; 2.2 leaves it a short drop.
            rb->transform().setLocalPosition({p.x, 2.2f, p.z});
        }
        if (low) rb->centerOfMass = {0, -1.9f, 0};
        Frames(240);
        // The y of the up vector is the cosine of the lean: 0.95 is about 18 degrees, 0.2 about
        // 78.
        glm::vec3 up = rb->transform().up();
        if (low)
            EXPECT_GT(up.y, 0.95f) << "a weighted base rights the box";
        else
            EXPECT_LT(up.y, 0.2f) << "a box tipped past its edge falls over";
        EXPECT_NEAR(rb->worldCenterOfMass().y, rb->transform().TransformPoint(rb->centerOfMass).y,
                    1e-5f);
        Destroy(rb->gameObject());
        // Destruction waits for the end of the frame; without this one the second tower would be
        // built inside the first.
        Frames(1);
    }
}

TEST_F(RigidBodyTest, AStaticColliderMovedByCodeWakesAndPushesASleepingBody) {
    Ground();
    auto* crate = Crate("Crate", {0, 0.5f, 0});
    Frames(150);
    ASSERT_TRUE(crate->IsSleeping());
    // A door leaf (static: no body) swung by code through where the crate sleeps.
    SceneObject* door = Box("Door", {-2, 1, 0}, {0.2f, 2, 2});
    // The door's leading face goes from x = -1.9 to 1.1 in steps of 0.05 and meets the crate's
    // side at -0.5 after 28 of them. The steps are small against the crate's width, so the door
    // can't jump past it.
    for (int i = 0; i < 60; ++i) {
        door->transform().Translate({0.05f, 0, 0});
        engine.Frame(0.02);
    }
    EXPECT_GT(crate->transform().position().x, 0.5f) << "the crate was pushed aside";
}

TEST_F(RigidBodyTest, CollisionEnterReachesBothSidesOnce) {
    Ground();
    auto* groundLog = engine.Find("/Ground")->AddComponent<ContactLog>();
    auto* rb = Crate("Crate", {0, 3, 0});
    auto* crateLog = rb->gameObject()->AddComponent<ContactLog>();
    Frames(180);  // falls, lands, rests, sleeps
    // The whole list is compared, so a second report while the crate settles or sleeps would fail.
    EXPECT_EQ(crateLog->events, std::vector<std::string>{"collide:Ground"});
    EXPECT_EQ(groundLog->events, std::vector<std::string>{"collide:Crate"});
    ASSERT_EQ(crateLog->collisions.size(), 1u);
    const Collision& c = crateLog->collisions[0];
    // A drop of 2.5 ends at about sqrt(2 * 9.81 * 2.5) = 7, so this must be the speed before the
    // impact, not what is left after it.
    EXPECT_LT(c.relativeVelocity.y, -5.0f) << "it came down fast";
    EXPECT_FALSE(c.rigidbody) << "the ground has no body";
    EXPECT_GT(c.normal.y, 0.9f) << "the normal points from the ground to the crate";
    EXPECT_TRUE(groundLog->collisions[0].rigidbody);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
}

TEST_F(RigidBodyTest, AKinematicBodyDrivenByCodeMeetsStaticColliders) {
    Ground();
    Box("Post", {0, 1, 5}, {1, 2, 1});
    SceneObject* walker = engine.CreateObject("Girl");
    walker->transform().setLocalPosition({0, 1.05f, 0});
    // The sphere spans y 0.55 to 1.55: above the ground, but within the height of the post.
    walker->AddComponent<SphereCollider>()->radius = 0.5f;
    walker->AddComponent<RigidBody>()->isKinematic = true;
    auto* log = walker->AddComponent<ContactLog>();
    for (int i = 0; i < 180; ++i) {
        walker->transform().Translate({0, 0, 2.0f * kDt});
        engine.Frame(kDt);
    }
    // The walker passes right through the post over many frames, yet the contact is reported once.
    EXPECT_EQ(log->Count("collide:Post"), 1);
    EXPECT_GT(walker->transform().position().z, 5.0f) << "nothing stops a kinematic body";
}

// A yard with a stack of crates and a walker pushing through them, as a loadable scene.
void BuildYard(Scene& s) {
    SceneObject* ground = s.CreateObject("Ground");
    ground->transform().setLocalPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {50, 1, 50};
    for (int i = 0; i < 6; ++i) {
        SceneObject* o = s.CreateObject("Crate" + std::to_string(i));
        o->transform().setLocalPosition({0.2f * i, 0.5f + 1.05f * i, 0.1f * (i % 2)});
        o->AddComponent<BoxCollider>();
        o->AddComponent<RigidBody>();
    }
    SceneObject* w = s.CreateObject("Walker");
    w->transform().setLocalPosition({-3, 0, 0});
    w->AddComponent<CharacterController>()->center = {0, 1, 0};
}

// Looks the walker up anew, since each load builds new objects. Returns the six crates in order,
// then the walker; callers compare by index.
std::vector<glm::vec3> PlayYard(Engine& e) {
    auto* cc = e.Find("/Walker")->GetComponent<CharacterController>();
    for (int f = 0; f < 180; ++f) {
        e.Frame(1.0 / 60.0);
        cc->Move(glm::vec3(0.04f, -0.05f, 0.0f));
    }
    std::vector<glm::vec3> out;
    for (int i = 0; i < 6; ++i)
        out.push_back(e.Find("/Crate" + std::to_string(i))->transform().position());
    out.push_back(cc->transform().position());
    return out;
}

TEST(PhysicsReloadTest, AReloadedSceneReplaysExactlyLikeAFreshRun) {
    Log::SetEcho(false);
    auto builder = [](Scene& s, std::string&) {
        BuildYard(s);
        return true;
    };
    std::vector<glm::vec3> fresh;
    {
        // The block ends the first engine before the second is created, so the fresh run shares
        // nothing with it.
        Engine e;
        e.RegisterSceneBuilder("Yard", builder);
        ASSERT_TRUE(e.LoadSceneNow("Yard"));
        fresh = PlayYard(e);
    }
    Engine e;
    e.RegisterSceneBuilder("Yard", builder);
    e.RegisterSceneBuilder("Empty", [](Scene& s, std::string&) {
        s.CreateObject("Nothing");
        return true;
    });
    ASSERT_TRUE(e.LoadSceneNow("Yard"));
    PlayYard(e);
    // Loading another scene in between forces the yard out, so the counts below show what it left
    // behind.
    ASSERT_TRUE(e.LoadSceneNow("Empty"));
    EXPECT_EQ(PhysicsWorld::Current().stats().colliders, 0) << "the old scene left the world";
    EXPECT_EQ(PhysicsWorld::Current().stats().bodies, 0);
    ASSERT_TRUE(e.LoadSceneNow("Yard"));
    auto again = PlayYard(e);
    ASSERT_EQ(again.size(), fresh.size());
    // No tolerance: in a stack of touching crates, a leftover or a changed order would soon grow
    // into a visible difference.
    for (size_t i = 0; i < fresh.size(); ++i)
        EXPECT_EQ(again[i], fresh[i]) << "object " << i;
}

TEST_F(RigidBodyTest, TheSameSceneAndInputsGiveTheSamePositions) {
    auto run = [] {
        Engine e;
        SceneObject* ground = e.CreateObject("Ground");
        ground->transform().setLocalPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {50, 1, 50};
        std::vector<RigidBody*> bodies;
        for (int i = 0; i < 8; ++i) {
            SceneObject* o = e.CreateObject("Crate" + std::to_string(i));
            o->transform().setLocalPosition({0.3f * i, 1.0f + 1.1f * i, 0.2f * (i % 3)});
            o->transform().setEulerAngles({7.0f * i, 11.0f * i, 0});
            o->AddComponent<BoxCollider>();
            bodies.push_back(o->AddComponent<RigidBody>());
        }
        SceneObject* w = e.CreateObject("Walker");
        w->transform().setLocalPosition({-3, 0, 0});
        auto* cc = w->AddComponent<CharacterController>();
        cc->center = {0, 1, 0};
        std::vector<glm::vec3> out;
        for (int f = 0; f < 240; ++f) {
            e.Frame(1.0 / 60.0);
            cc->Move(glm::vec3(0.05f, -0.05f, 0.0f));
        }
        // Positions are copied out while the engine is alive; the body pointers end with it.
        for (auto* b : bodies)
            out.push_back(b->transform().position());
        out.push_back(w->transform().position());
        return out;
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]) << "object " << i;
}

}  // namespace
