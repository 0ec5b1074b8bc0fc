#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/view/Camera.h"
#include "tests/world/WorldFixture.h"
#include "world/CameraCollision.h"
#include "world/CarCamera.h"
#include "world/TPPCamera.h"

using worldtest::WorldFixture;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The walking rig: a pivot at the teacher's head, the camera behind it as its child.
struct WalkingRigTest : WorldFixture {
    Teacher t;
    bw::SceneObject* pivot = nullptr;
    bw::SceneObject* camObj = nullptr;
    TPPCamera* orbit = nullptr;
    CameraCollision* dolly = nullptr;

    void SetUp() override {
        WorldFixture::SetUp();
        Ground();
        t = MakeTeacher();
        pivot = engine.CreateObject("Pivot");
        pivot->transform().setLocalPosition({0, 1.5f, 0});
        camObj = engine.CreateObject("Camera");
        camObj->SetParent(pivot, false);
        camObj->transform().setLocalPosition({0, 0, -4});
        orbit = camObj->AddComponent<TPPCamera>();
        orbit->target = pivot;
        dolly = camObj->AddComponent<CameraCollision>();
        dolly->layerMask = bw::LayerMask::GetMask({"Wall"});
        Frames(2);
    }
};

TEST_F(WalkingRigTest, OrbitsOnlyWhileTheTeacherStands) {
    Axis("Mouse X", 1);
    Frames(2);
    EXPECT_NEAR(orbit->yaw(), 6.0f, 1e-4f);  // 3 degrees per frame per unit

    Axis("Vertical", 1);  // walking: the same drag does nothing
    Frames(5);
    EXPECT_TRUE(t.tpp->Moving);
    EXPECT_NEAR(orbit->yaw(), 6.0f, 1e-4f);
    t.tpp->OnPointerDown_Run();  // nor while running
    Frames(5);
    EXPECT_NEAR(orbit->yaw(), 6.0f, 1e-4f);

    Axis("Vertical", 0);
    Frames(1);
    // The standing check reads this frame's Moving: the teacher stopped before the camera ran.
    EXPECT_NEAR(orbit->yaw(), 9.0f, 1e-4f);

    // The pivot carries the orbit (pitch, yaw, no roll); the camera faces the pivot.
    Axis("Mouse X", 0);
    Axis("Mouse Y", -1);
    Frames(2);
    EXPECT_NEAR(orbit->pitch(), 6.0f, 1e-4f);  // positive Mouse Y looks up: pitch goes down
    glm::quat want = bw::Transform::FromEuler({6.0f, 9.0f, 0.0f});
    EXPECT_NEAR(std::fabs(glm::dot(pivot->transform().rotation(), want)), 1.0f, 1e-5f);
    glm::vec3 toPivot =
        glm::normalize(pivot->transform().position() - camObj->transform().position());
    ExpectNear(camObj->transform().forward(), toPivot, 1e-3f);
}

TEST_F(WalkingRigTest, PitchStopsAtMinusTwentyAndTenYawDoesNot) {
    Axis("Mouse Y", -1);
    Frames(20);
    EXPECT_EQ(orbit->pitch(), 10.0f);
    Axis("Mouse Y", 1);
    Frames(40);
    EXPECT_EQ(orbit->pitch(), -20.0f);
    Axis("Mouse Y", 0);
    Axis("Mouse X", -1);
    Frames(200);
    EXPECT_NEAR(orbit->yaw(), -600.0f, 1e-2f);
    // The pitch clamp holds even for a value set from outside the orbit.
    orbit->CameraController();
    EXPECT_EQ(orbit->pitch(), -20.0f);
}

TEST_F(WalkingRigTest, DollyStopsShortOfWallsJumpingInAndGlidingOut) {
    EXPECT_EQ(dolly->dolly(), glm::vec3(0, 0, -1));
    struct Case {
        float wallGap;  // distance from the pivot to the wall's face on the camera line
        float want;
        bool jumps;  // nearer than the camera: no frame is drawn from behind the wall
    } cases[] = {
        {2.0f, 1.74f, true}, {1.0f, 1.0f, true}, {3.5f, 3.045f, false}, {0.0f, 4.0f, false}};
    for (const auto& c : cases) {
        bw::SceneObject* wall = nullptr;
        if (c.wallGap > 0) wall = Box("Wall", {0, 1.5f, -c.wallGap - 0.25f}, {4, 4, 0.5f}, "Wall");
        glm::vec3 before = camObj->transform().localPosition();
        Frames(1);
        EXPECT_NEAR(dolly->distance, c.want, 1e-3f) << "wall at " << c.wallGap;
        glm::vec3 goal(0, 0, -c.want);
        // Out: a sixth of the gap per frame at 60 frames per second with smooth 10.
        ExpectNear(camObj->transform().localPosition(),
                   c.jumps ? goal : before + (goal - before) * (10.0f / 60.0f), 1e-3f);
        // A frame long enough that time x smooth reaches 1 lands on the goal.
        Frames(1, 0.1);
        ExpectNear(camObj->transform().localPosition(), goal, 1e-3f);
        if (wall) {
            bw::Destroy(wall);
            Frames(1);
            bw::Physics::SyncTransforms();
        }
    }
}

TEST_F(WalkingRigTest, ThickLineSeesPostsBesideItAndLooksThroughTriggers) {
    // A post just beside the centre line, and a trigger volume right on it.
    bw::SceneObject* post = Box("Post", {0.17f, 1.5f, -2.0f}, {0.1f, 0.1f, 0.1f}, "Wall");
    bw::SceneObject* volume = Box("DoorVolume", {0, 1.5f, -1.5f}, {2, 2, 0.5f}, "Wall");
    volume->GetComponent<bw::BoxCollider>()->isTrigger = true;
    bw::Physics::SyncTransforms();
    Frames(1);
    EXPECT_EQ(dolly->distance, 4.0f) << "the bare line passes the post and the volume";
    dolly->radius = 0.2f;
    Frames(1);
    EXPECT_NEAR(dolly->distance, 1.95f * 0.87f, 1e-2f);
    bw::Destroy(post);
    Frames(1);
    bw::Physics::SyncTransforms();
    Frames(1);
    EXPECT_EQ(dolly->distance, 4.0f);
}

TEST_F(WalkingRigTest, WalkingForwardDrawsTheOrbitRoundBehindHerSidewaysOrBackDoesNot) {
    orbit->followRate = 2.0f;
    t.obj->transform().setRotation(bw::Transform::FromEuler({0, 60.0f, 0}));
    Frames(30);
    EXPECT_EQ(orbit->yaw(), 0.0f) << "standing: the player's angle holds";

    // The stick a little right of forward: she bears right and the camera comes round after
    // her, so she walks a curve with the camera behind her.
    Axis("Vertical", 1);
    Axis("Horizontal", 0.3f);
    Frames(60);
    const float curved = orbit->yaw();
    EXPECT_GT(curved, 10.0f);
    float behind = bw::Mathf::DeltaAngle(orbit->yaw(), t.obj->transform().eulerAngles().y);
    EXPECT_LT(std::fabs(behind), 20.0f);

    // Straight to the side, then back at the camera: it stays where it is.
    for (glm::vec2 stick : {glm::vec2(1, 0), glm::vec2(0, -1)}) {
        Axis("Horizontal", stick.x);
        Axis("Vertical", stick.y);
        Frames(5);
        float held = orbit->yaw();
        Frames(30);
        EXPECT_NEAR(orbit->yaw(), held, 1e-3f) << stick.x << "," << stick.y;
    }
}

TEST_F(WalkingRigTest, AWallCloseBehindHerLiftsTheCameraOverHerShoulderNotIntoHerHead) {
    // The shipped rig: the line a little above the pivot, a thick line, a close distance.
    camObj->SetActive(false);
    camObj = engine.CreateObject("ShippedCamera");
    camObj->SetParent(pivot, false);
    camObj->transform().setLocalPosition({0, 0.6f, -4});
    camObj->AddComponent<TPPCamera>()->target = pivot;
    dolly = camObj->AddComponent<CameraCollision>();
    dolly->layerMask = bw::LayerMask::GetMask({"Wall"});
    dolly->minDistance = 0.4f;
    dolly->radius = 0.2f;
    dolly->closeDistance = 1.3f;
    dolly->headRadius = 0.3f;
    auto* cam = camObj->AddComponent<bw::Camera>();
    struct Case {
        const char* what;
        float wallGap;  // pivot to the wall's face behind her
        float ceiling;  // pivot to a slab over her; 0: open sky
        bool lifts;
    } cases[] = {{"wall far behind", 3.0f, 0.0f, false},
                 {"wall close behind", 0.6f, 0.0f, true},
                 {"wall close behind, low ceiling", 0.6f, 0.35f, false}};
    for (const auto& c : cases) {
        std::vector<bw::SceneObject*> solids{
            Box("Wall", {0, 1.5f, -c.wallGap - 0.25f}, {4, 6, 0.5f}, "Wall")};
        if (c.ceiling > 0)
            solids.push_back(Box("Slab", {0, 1.5f + c.ceiling + 0.1f, 0}, {4, 0.2f, 4}, "Wall"));
        bw::Physics::SyncTransforms();
        Frames(30);
        const glm::vec3 at = camObj->transform().position();
        const glm::vec3 head = pivot->transform().position();
        EXPECT_EQ(dolly->lift() > 0.0f, c.lifts) << c.what;
        if (c.lifts) {
            // Along its line the wall would have let it no nearer than 0.4 m; raised, it
            // stays well clear of her head (and of the near plane it was designed with).
            EXPECT_GT(glm::distance(at, head), 0.9f) << c.what;
            EXPECT_GT(at.y, head.y + 0.6f) << c.what << ": over her, not behind her head";
        }
        float clear = 0.0f;
        EXPECT_FALSE(dolly->Clearance(head, at, clear)) << c.what << ": nothing between";
        EXPECT_GT(at.z, -c.wallGap) << c.what << ": on her side of the wall";
        // Wherever it ends up, it faces her and its near plane stops short of her head.
        ExpectNear(camObj->transform().forward(), glm::normalize(head - at), 1e-3f);
        EXPECT_LT(cam->nearClipPlane, glm::distance(at, head) - 0.3f + 1e-4f) << c.what;
        for (auto* o : solids)
            bw::Destroy(o);
        Frames(1);
        bw::Physics::SyncTransforms();
    }
    // Out in the open again: back on its line, the near plane as designed.
    Frames(60);
    EXPECT_EQ(dolly->lift(), 0.0f);
    ExpectNear(camObj->transform().localPosition(), dolly->dolly() * 4.0f, 1e-2f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.3f);
}

TEST_F(WalkingRigTest, WallsOnOtherLayersDoNotPushTheCamera) {
    Box("Shelf", {0, 1.5f, -2.25f}, {4, 4, 0.5f}, "Default");
    Frames(1);
    EXPECT_EQ(dolly->distance, 4.0f);
}

struct CarCameraTest : WorldFixture {
    CarCamera* chase = nullptr;
    bw::SceneObject* car = nullptr;
    bw::SceneObject* point = nullptr;
    void SetUp() override {
        WorldFixture::SetUp();
        car = engine.CreateObject("Car");
        car->transform().setLocalPosition({5, 0, 10});
        point = engine.CreateObject("ChasePoint");
        point->transform().setLocalPosition({0, 0, 10});
        auto* cam = engine.CreateObject("CarCamera");
        chase = cam->AddComponent<CarCamera>();
        chase->Car = car;
        chase->Target = point;
        Frames(1, 0.0);  // start it without a physics step
    }
    glm::vec3 pos() { return chase->transform().position(); }
};

TEST_F(CarCameraTest, ClosesAFixedShareOfTheGapEachPhysicsStep) {
    // One physics step per frame of 0.02 s: 1.5 x 0.02 = 3 % of the gap each time.
    engine.Frame(0.02);
    ExpectNear(pos(), {0, 0, 0.3f});
    engine.Frame(0.02);
    ExpectNear(pos(), {0, 0, 0.3f + 9.7f * 0.03f});
    // It looked at the car from where it was before moving.
    glm::vec3 from(0, 0, 0.3f);
    ExpectNear(chase->transform().forward(), glm::normalize(car->transform().position() - from),
               1e-4f);
    // A frame without a physics step leaves it alone.
    glm::vec3 p = pos();
    engine.Frame(0.001);
    ExpectNear(pos(), p);
}

TEST_F(CarCameraTest, NegativeSpeedChasesLikePositiveAndTheTargetPointHolds) {
    chase->speed = -1.5f;
    engine.Frame(0.02);
    ExpectNear(pos(), {0, 0, 0.3f});

    chase->transform().setPosition(point->transform().position());
    for (int i = 0; i < 3; ++i)
        engine.Frame(0.02);
    ExpectNear(pos(), point->transform().position());
    ExpectNear(chase->transform().forward(), {1, 0, 0});  // turned towards the car only

    // A step longer than the gap lands exactly on the point, never past it.
    chase->speed = 100.0f;
    chase->transform().setPosition({0, 0, 9});
    engine.Frame(0.02);
    ExpectNear(pos(), point->transform().position());
}

}  // namespace
