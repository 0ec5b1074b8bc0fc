#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/ControllerColliderHit.h"
#include "tests/world/WorldFixture.h"

using worldtest::WorldFixture;

namespace {

struct TPPControllerTest : WorldFixture {
    Teacher t;
    void SetUp() override {
        WorldFixture::SetUp();
        Ground();
        t = MakeTeacher();
        Frames(10);  // settle onto the ground
    }
    // Horizontal distance walked over `n` frames.
    float Walked(int n) {
        glm::vec3 from = t.obj->transform().position();
        Frames(n);
        return glm::length(Flat(t.obj->transform().position() - from));
    }
};

TEST_F(TPPControllerTest, WalksFromAMagnitudeOfOneTenthAndStandsBelowIt) {
    struct Case {
        float h, v;
        bool walking;
    } cases[] = {
        {0.0f, 0.1f, true},    {-0.1f, 0.0f, true}, {0.0f, 0.0999f, false},
        {0.05f, 0.05f, false},  // 0.0707: each axis alone is below the threshold too
        {0.0f, 1.0f, true},    {0.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        Axis("Horizontal", c.h);
        Axis("Vertical", c.v);
        float walked = Walked(6);
        EXPECT_EQ(t.tpp->Moving, c.walking) << c.h << "," << c.v;
        EXPECT_EQ(t.anim->GetBool("Walk"), c.walking) << c.h << "," << c.v;
        EXPECT_FALSE(t.anim->GetBool("Run"));
        if (c.walking)
            EXPECT_NEAR(walked, std::hypot(c.h, c.v) * 6 / 60.0f, 1e-3f) << c.h << "," << c.v;
        else
            EXPECT_NEAR(walked, 0.0f, 1e-4f) << c.h << "," << c.v;
    }
}

TEST_F(TPPControllerTest, SpeedFollowsTheUnclampedMagnitudeAndRunsAtFactorFive) {
    Axis("Vertical", 1);
    EXPECT_NEAR(Walked(60), 1.0f, 0.01f);

    Axis("Horizontal", 1);
    EXPECT_NEAR(Walked(60), std::sqrt(2.0f), 0.01f);  // both axes: about 1.414 per second

    // Running: a slight deflection goes as fast as a full one.
    Axis("Horizontal", 0);
    t.tpp->OnPointerDown_Run();
    ASSERT_TRUE(t.tpp->Pressed);
    Axis("Vertical", 0.2f);
    EXPECT_NEAR(Walked(60), 5.0f, 0.05f);
    Axis("Vertical", 1.0f);
    EXPECT_NEAR(Walked(60), 5.0f, 0.05f);

    t.tpp->speed = 2.0f;
    EXPECT_NEAR(Walked(30), 5.0f, 0.05f);  // factor 5 times speed 2, for half a second
}

TEST_F(TPPControllerTest, WalksAlongTheCameraHeadingAndTurnsTheShorterWay) {
    // Forward input with the camera turned right walks right at once, body still turning.
    t.cam->transform().setEulerAngles({0, 90, 0});
    Axis("Vertical", 1);
    glm::vec3 from = t.obj->transform().position();
    Frames(1);
    glm::vec3 step = t.obj->transform().position() - from;
    EXPECT_NEAR(step.x, 1.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(step.z, 0.0f, 1e-4f);
    float yaw = t.obj->transform().eulerAngles().y;
    EXPECT_GT(yaw, 0.0f);
    EXPECT_LT(yaw, 90.0f);
    Frames(60);
    EXPECT_NEAR(t.obj->transform().eulerAngles().y, 90.0f, 0.1f);

    // From 350 to a heading of 10 the body turns through 0, never back through 180.
    t.cam->transform().setEulerAngles({0, 0, 0});
    t.obj->transform().setEulerAngles({0, 350, 0});
    Axis("Vertical", std::cos(glm::radians(10.0f)));
    Axis("Horizontal", std::sin(glm::radians(10.0f)));
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        glm::vec3 e = t.obj->transform().eulerAngles();
        EXPECT_TRUE(e.y >= 349.9f || e.y <= 10.1f) << "frame " << i << " yaw " << e.y;
        EXPECT_NEAR(e.x, 0.0f, 1e-3f);  // pure yaw
        EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    }
    EXPECT_NEAR(t.obj->transform().eulerAngles().y, 10.0f, 0.1f);
}

TEST_F(TPPControllerTest, RunButtonQuirks) {
    // A press while standing does nothing.
    t.tpp->OnPointerDown_Run();
    EXPECT_FALSE(t.tpp->Pressed);
    EXPECT_FALSE(bw::Log::Contains("Run is pressed", true));

    Axis("Vertical", 1);
    Frames(1);
    t.tpp->OnPointerDown_Run();
    EXPECT_TRUE(t.tpp->Pressed);
    EXPECT_TRUE(t.anim->GetBool("Run"));
    EXPECT_EQ(bw::Log::Count("Run is pressed", true), 1);
    Frames(3);
    EXPECT_EQ(bw::Log::Count("Pressed", true), 3);  // every frame while running
    EXPECT_TRUE(t.anim->GetBool("Walk"));

    // Letting go of the stick while holding the button: stops, flags off, still pressed.
    Axis("Vertical", 0);
    Frames(1);
    EXPECT_FALSE(t.tpp->Moving);
    EXPECT_FALSE(t.anim->GetBool("Walk"));
    EXPECT_FALSE(t.anim->GetBool("Run"));
    EXPECT_TRUE(t.tpp->Pressed);

    // Releasing the button while standing is ignored: the next walk is a run.
    t.tpp->OnPointerUp_Run();
    EXPECT_TRUE(t.tpp->Pressed);
    EXPECT_FALSE(bw::Log::Contains("Released", true));
    Axis("Vertical", 0.3f);
    EXPECT_NEAR(Walked(60), 5.0f, 0.05f);
    EXPECT_TRUE(t.anim->GetBool("Run"));

    // Only a release while walking clears it; "Walk" comes back on the next frame.
    t.tpp->OnPointerUp_Run();
    EXPECT_FALSE(t.tpp->Pressed);
    EXPECT_FALSE(t.anim->GetBool("Walk"));
    EXPECT_FALSE(t.anim->GetBool("Run"));
    EXPECT_EQ(bw::Log::Count("Released", true), 1);
    Frames(1);
    EXPECT_TRUE(t.anim->GetBool("Walk"));
    EXPECT_FALSE(t.anim->GetBool("Run"));
    EXPECT_NEAR(Walked(60), 0.3f, 0.01f);
}

TEST_F(TPPControllerTest, GroundedFallSpeedIsResetToMinusTwoEveryFrame) {
    const float dt = 1.0f / 60.0f;
    ASSERT_TRUE(t.tpp->isGrounded);
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        EXPECT_NEAR(t.tpp->fallVelocity().y, -2.0f + -9.81f * dt, 1e-5f);
    }
    EXPECT_EQ(t.tpp->fallVelocity().x, 0.0f);
    EXPECT_EQ(t.tpp->fallVelocity().z, 0.0f);

    // In the air nothing resets it: gravity adds up.
    t.obj->transform().setPosition({0, 20, 0});
    bw::Physics::SyncTransforms();
    Frames(1);
    float v0 = t.tpp->fallVelocity().y;
    Frames(10);
    EXPECT_FALSE(t.tpp->isGrounded);
    EXPECT_NEAR(t.tpp->fallVelocity().y, v0 + 10 * -9.81f * dt, 1e-3f);
}

TEST_F(TPPControllerTest, JumpsOnlyFromTheGroundWithTheAnimationOnlyWhileStanding) {
    const float dt = 1.0f / 60.0f;
    const float jump = std::sqrt(-2.0f * 1.0f * -9.81f);  // about 4.43
    ASSERT_NEAR(jump, 4.43f, 0.01f);

    input().TapKey("Space");
    float y0 = t.obj->transform().position().y;
    Frames(1);
    EXPECT_NEAR(t.tpp->fallVelocity().y, jump - 9.81f * dt, 1e-4f);
    EXPECT_EQ(t.anim->TriggerCount("isJumping"), 1);
    Frames(10);
    EXPECT_GT(t.obj->transform().position().y, y0 + 0.3f);

    // Back on the ground, a jump while walking: same speed, no animation.
    Frames(120);
    ASSERT_TRUE(t.tpp->isGrounded);
    Axis("Vertical", 1);
    Frames(1);
    input().TapKey("Space");
    Frames(1);
    EXPECT_NEAR(t.tpp->fallVelocity().y, jump - 9.81f * dt, 1e-4f);
    EXPECT_EQ(t.anim->TriggerCount("isJumping"), 1);

    // In the air Space does nothing.
    Axis("Vertical", 0);
    t.obj->transform().setPosition({0, 20, 0});
    bw::Physics::SyncTransforms();
    Frames(2);
    float before = t.tpp->fallVelocity().y;
    input().TapKey("Space");
    Frames(1);
    EXPECT_NEAR(t.tpp->fallVelocity().y, before - 9.81f * dt, 1e-4f);
    EXPECT_EQ(t.anim->TriggerCount("isJumping"), 1);
}

TEST_F(TPPControllerTest, ShovesLooseBodiesSidewaysOnly) {
    auto* loose = Box("Loose", {0, 0.5f, 3}, {1, 1, 1}, "Default", true);
    auto* fixed = Box("Kinematic", {0, 0.5f, 6}, {1, 1, 1}, "Default", true, true);
    auto* wall = Box("Static", {0, 0.5f, 9}, {1, 1, 1});
    auto* looseRb = loose->GetComponent<bw::RigidBody>();
    auto* fixedRb = fixed->GetComponent<bw::RigidBody>();

    auto hit = [&](bw::SceneObject* o, glm::vec3 dir) {
        bw::ControllerColliderHit h;
        h.collider = o->GetComponent<bw::Collider>();
        h.rigidbody = o->GetComponent<bw::RigidBody>();
        h.gameObject = o;
        h.moveDirection = dir;  // unit vectors, written exactly
        t.tpp->OnControllerColliderHit(h);
    };
    struct Case {
        const char* what;
        glm::vec3 dir;
        bool shoved;
    } cases[] = {
        {"level", {0.6f, 0.0f, 0.8f}, true},
        {"slightly down", {0.0f, -0.3f, 0.953939f}, true},
        {"from above", {0.0f, -0.31f, 0.95075f}, false},
        {"up a slope", {0.0f, 0.5f, 0.866f}, true},
    };
    for (const auto& c : cases) {
        looseRb->velocity = {0, -1, 0};
        hit(loose, c.dir);
        if (c.shoved) {
            glm::vec3 d = c.dir;
            EXPECT_NEAR(looseRb->velocity.x, d.x * 5, 1e-4f) << c.what;
            EXPECT_EQ(looseRb->velocity.y, 0.0f) << c.what;  // its own fall is dropped
            EXPECT_NEAR(looseRb->velocity.z, d.z * 5, 1e-4f) << c.what;
        } else {
            EXPECT_EQ(looseRb->velocity, glm::vec3(0, -1, 0)) << c.what;
        }
    }
    fixedRb->velocity = glm::vec3(0.0f);
    hit(fixed, {0, 0, 1});
    EXPECT_EQ(fixedRb->velocity, glm::vec3(0.0f));
    hit(wall, {0, 0, 1});  // no body: nothing to do, nothing thrown

    // Walking into the loose box for real pushes it along the walk.
    looseRb->velocity = glm::vec3(0.0f);
    Axis("Vertical", 1);
    Frames(150);
    EXPECT_GT(loose->transform().position().z, 3.5f);
    EXPECT_NEAR(loose->transform().position().x, 0.0f, 0.1f);
}

TEST_F(TPPControllerTest, TheFirstLiveControllerIsTheInstance) {
    EXPECT_EQ(TPPController::Instance.get(), t.tpp);
    auto* other = engine.CreateObject("Other")->AddComponent<TPPController>();
    EXPECT_EQ(TPPController::Instance.get(), t.tpp);
    bw::Destroy(t.obj);
    bw::Destroy(other->gameObject());
    Frames(1);
    EXPECT_FALSE(TPPController::Instance);
    Teacher next = MakeTeacher({5, 0, 0});
    EXPECT_EQ(TPPController::Instance.get(), next.tpp);
}

}  // namespace
