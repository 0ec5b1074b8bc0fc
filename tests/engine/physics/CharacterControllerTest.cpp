#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/MeshCollider.h"

using namespace bw;
using namespace bw::test;

namespace {

struct CharacterControllerTest : PhysicsFixture {};

TEST_F(CharacterControllerTest, MoveActsAtOnceOutsideThePhysicsStep) {
    Ground();
    auto* cc = Walker({0, 0, 0});
    cc->Move({1, 0, 0});
    EXPECT_NEAR(cc->transform().position().x, 1.0f, 1e-4f);
    EXPECT_TRUE(Physics::CheckSphere({1, 1, 0}, 0.1f, LayerMask::GetMask({"Player"})))
        << "queries see the capsule where the move left it";
}

struct WallCase {
    const char* name;
    float thickness;
    float angleDegrees;  // between the walk and the wall's normal
};

class WallSlide : public CharacterControllerTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallSlide, SlidesAlongAndNeverPassesThroughAtRunningSpeed) {
    const WallCase& c = GetParam();
    Ground();
    // The wall's near face is at z = 3.
    Box("Wall", {0, 1.5f, 3 + c.thickness / 2}, {40, 3, c.thickness},
        LayerMask::NameToLayer("Wall"));
    auto* cc = Walker({0, 0, 0});
    float a = glm::radians(c.angleDegrees);
    glm::vec3 velocity = glm::vec3(std::sin(a), 0, std::cos(a)) * 5.0f;
    float maxZ = -1e9f;
    Walk(cc, velocity, 3.0f, &maxZ);
    glm::vec3 p = cc->transform().position();
    EXPECT_LE(maxZ, 3.0f - cc->radius) << "the capsule got into the wall";
    EXPECT_GT(p.z, 3.0f - cc->radius - cc->skinWidth - 0.05f) << "it stopped short of the wall";
    if (c.angleDegrees > 0) {
        // Sliding keeps the part of the walk along the wall.
        EXPECT_GT(p.x, 0.8f * 5.0f * std::sin(a) * 3.0f) << "it stuck to the wall";
    } else {
        EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    }
    EXPECT_NEAR(p.y, 0.0f + cc->skinWidth, 0.01f) << "it left the floor";
    EXPECT_TRUE(Any(cc->collisionFlags(), CollisionFlags::Below));
}

INSTANTIATE_TEST_SUITE_P(Walls, WallSlide,
                         ::testing::Values(WallCase{"Square", 0.5f, 0},
                                           WallCase{"Angled", 0.5f, 45},
                                           WallCase{"Glancing", 0.5f, 80},
                                           WallCase{"ThinSquare", 0.02f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterControllerTest, SlidesIntoACornerAndStops) {
    Ground();
    Box("WallZ", {0, 1.5f, 3.25f}, {40, 3, 0.5f});
    Box("WallX", {3.25f, 1.5f, 0}, {0.5f, 3, 40});
    auto* cc = Walker({0, 0, 0});
    Walk(cc, glm::vec3(1, 0, 1) * 5.0f, 3.0f);
    glm::vec3 p = cc->transform().position();
    EXPECT_LE(p.x, 3.0f - cc->radius);
    EXPECT_LE(p.z, 3.0f - cc->radius);
    EXPECT_GT(p.x, 3.0f - cc->radius - cc->skinWidth - 0.05f);
    EXPECT_GT(p.z, 3.0f - cc->radius - cc->skinWidth - 0.05f);
}

struct StepCase {
    const char* name;
    float height;
    bool climbs;
};

class Steps : public CharacterControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClimbsStepsUpToTheStepOffsetOnly) {
    const StepCase& c = GetParam();
    Ground();
    // The step's edge is at z = 2.
    Box("Step", {0, c.height / 2, 6}, {20, c.height, 8});
    auto* cc = Walker({0, 0, 0});
    ASSERT_FLOAT_EQ(cc->stepOffset, 0.3f);
    Walk(cc, {0, 0, 2}, 3.0f);
    glm::vec3 p = cc->transform().position();
    if (c.climbs) {
        EXPECT_NEAR(p.y, c.height + cc->skinWidth, 0.01f);
        EXPECT_GT(p.z, 4.0f);
        EXPECT_TRUE(cc->isGrounded());
    } else {
        EXPECT_NEAR(p.y, cc->skinWidth, 0.01f);
        EXPECT_LE(p.z, 2.0f - cc->radius);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, Steps,
                         ::testing::Values(StepCase{"Kerb", 0.3f, true},
                                           StepCase{"Low", 0.1f, true},
                                           StepCase{"Ledge", 1.0f, false},
                                           StepCase{"JustTooHigh", 0.45f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterControllerTest, DoesNotWalkUpSlopesSteeperThanTheLimit) {
    Ground();
    for (float degrees : {30.0f, 60.0f}) {
        SceneObject* ramp = Box("Ramp", {0, 0, 2}, {4, 0.2f, 20});
        ramp->transform().setEulerAngles({-degrees, 0, 0});  // rises towards +Z
        auto* cc = Walker({0, 0, 0});
        Walk(cc, {0, 0, 3}, 3.0f);
        float y = cc->transform().position().y;
        if (degrees < cc->slopeLimit)
            EXPECT_GT(y, 1.0f) << degrees << " degrees should be walkable";
        else
            EXPECT_LT(y, 0.5f) << degrees << " degrees should be too steep";
        Destroy(ramp);
        Destroy(cc->gameObject());
        Frames(1);
    }
}

TEST_F(CharacterControllerTest, GroundedOnlyWhenStandingOnSomething) {
    Ground();
    auto* standing = Walker({0, 0, 0}, "Standing");
    auto* floating = Walker({5, 2, 0}, "Floating");
    Frames(1);
    standing->Move({0, -0.05f, 0});
    floating->Move({0, -0.05f, 0});
    EXPECT_TRUE(standing->isGrounded());
    EXPECT_FALSE(floating->isGrounded());

    // The game's own ground probe: a sphere at the feet against the ground layer.
    int ground = LayerMask::GetMask({"Ground"});
    glm::vec3 feet = standing->transform().position();
    EXPECT_TRUE(Physics::CheckSphere(feet, 0.4f, ground));
    EXPECT_FALSE(Physics::CheckSphere(feet + glm::vec3(0, 2, 0), 0.4f, ground));
    EXPECT_FALSE(Physics::CheckSphere(feet, 0.4f, LayerMask::GetMask({"Wall"})))
        << "the ground is not on the wall layer";
}

TEST_F(CharacterControllerTest, StandsOnAMeshFloor) {
    SceneObject* floor = engine.CreateObject("MeshFloor");
    floor->transform().setLocalScale({10, 1, 10});
    floor->AddComponent<MeshCollider>()->mesh = "Plane";
    auto* cc = Walker({0, 1, 0});
    Walk(cc, {1, 0, 0}, 2.0f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform().position().y, cc->skinWidth, 0.01f);
}

TEST_F(CharacterControllerTest, ReportsEachColliderTouchedWithTheMoveDirection) {
    Ground();
    SceneObject* wall = Box("Wall", {0, 1.5f, 2}, {10, 3, 0.5f});
    auto* cc = Walker({0, 0, 0});
    auto* log = cc->gameObject()->AddComponent<ContactLog>();
    Walk(cc, {0, 0, 3}, 1.0f);
    log->hits.clear();
    glm::vec3 motion(0.3f, 0, 0.4f);
    cc->Move(motion);
    ASSERT_FALSE(log->hits.empty());
    bool sawWall = false;
    for (auto& h : log->hits) {
        EXPECT_NEAR(glm::length(h.moveDirection - glm::normalize(motion)), 0.0f, 1e-5f);
        EXPECT_NEAR(h.moveLength, 0.5f, 1e-5f);
        if (h.collider.get() == wall->GetComponent<Collider>()) {
            sawWall = true;
            EXPECT_FALSE(h.rigidbody);
            EXPECT_NEAR(h.normal.z, -1.0f, 1e-3f) << "the normal faces the capsule";
        }
    }
    EXPECT_TRUE(sawWall);
    int wallHits = 0;
    for (auto& h : log->hits)
        wallHits += h.collider.get() == wall->GetComponent<Collider>();
    EXPECT_EQ(wallHits, 1) << "one report per collider per move";
}

// The game's shove: a hit loose body takes the walker's horizontal motion.
class Shover : public Component {
public:
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        RigidBody* body = hit.rigidbody.get();
        if (!body || body->isKinematic || hit.moveDirection.y < -0.3f) return;
        body->velocity = glm::vec3(hit.moveDirection.x, 0, hit.moveDirection.z) * 5.0f;
    }
};

TEST_F(CharacterControllerTest, AHitShovesALooseBoxButNotAKinematicOne) {
    Ground();
    for (bool kinematic : {false, true}) {
        SceneObject* box = Box("Crate", {0, 0.5f, 2}, {1, 1, 1});
        auto* rb = box->AddComponent<RigidBody>();
        rb->mass = 5;
        rb->isKinematic = kinematic;
        auto* cc = Walker({0, 0, 0});
        cc->gameObject()->AddComponent<Shover>();
        Frames(30);  // the crate settles
        Walk(cc, {0, 0, 3}, 1.0f);
        float z = box->transform().position().z;
        if (kinematic)
            EXPECT_NEAR(z, 2.0f, 1e-4f) << "a kinematic crate is not shoved";
        else
            EXPECT_GT(z, 2.5f) << "a loose crate is shoved";
        EXPECT_LE(cc->transform().position().z, z - 0.5f - cc->radius + 1e-3f)
            << "the walker never enters the crate";
        Destroy(box);
        Destroy(cc->gameObject());
        Frames(1);
    }
}

TEST_F(CharacterControllerTest, PushedOutOfGeometryThatMovedIntoIt) {
    Ground();
    auto* cc = Walker({0, 0, 0});
    Walk(cc, {0, 0, 0}, 0.2f);
    // A door swings into the capsule.
    Box("Door", {0, 1, 0.6f}, {2, 2, 0.4f});
    Frames(1);
    cc->Move({0, -0.01f, 0});
    EXPECT_LE(cc->transform().position().z, 0.4f - cc->radius + 1e-3f);
}

TEST_F(CharacterControllerTest, ADisabledControllerDoesNotMove) {
    Ground();
    auto* cc = Walker({0, 0, 0});
    cc->setEnabled(false);
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(cc->transform().position().x, 0.0f);
}

}  // namespace
