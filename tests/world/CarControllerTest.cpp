/*
 * Drives a four-wheeled car through input axes, the Space key and the button methods, then reads
 * back what the controller wrote to the wheel colliders. SetUp leaves a car that has already run
 * one frame, so the tests start with a working controller. Torque, steering and button input are
 * checked on stored values after single frames, while the last test lets physics run for seconds
 * and looks at the wheel models and the car's motion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/WheelCollider.h"
#include "tests/world/WorldFixture.h"
#include "world/CarController.h"

using worldtest::WorldFixture;

namespace {

// The two lists share one index: colliders[i] and models[i] belong to the same entry of
// car->wheels.
struct CarControllerTest : WorldFixture {
    CarController* car = nullptr;
    bw::RigidBody* body = nullptr;
    std::vector<bw::WheelCollider*> colliders;  // front left, front right, rear left, rear right
    std::vector<bw::SceneObject*> models;

    void SetUp() override {
        WorldFixture::SetUp();
        Ground();
        auto* obj = engine.CreateObject("Car");
        obj->tag = "Car";
        obj->transform().setLocalPosition({0, 0.8f, 0});
        obj->AddComponent<bw::BoxCollider>()->size = {1.8f, 0.6f, 4.0f};
        body = obj->AddComponent<bw::RigidBody>();
        body->mass = 1200.0f;
        car = obj->AddComponent<CarController>();
        // Has to be set before the frame at the end of SetUp: the torque test expects it on the
        // rigid body without running a frame first.
        car->_centerOfMass = {0, -0.3f, 0.1f};
        const glm::vec3 spots[] = {
            {-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, -1.4f}, {0.8f, -0.2f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            auto* w = engine.CreateObject("Wheel" + std::to_string(i));
            w->SetParent(obj, false);
            w->transform().setLocalPosition(spots[i]);
            auto* wc = w->AddComponent<bw::WheelCollider>();
            wc->radius = 0.35f;
            // Created without a parent, so a model does not ride along with the car; the
            // controller has to place it.
            auto* model = engine.CreateObject("Model" + std::to_string(i));
            colliders.push_back(wc);
            models.push_back(model);
            // Indices 0 and 1 sit at z = 1.4 and steer, 2 and 3 at z = -1.4 do not; the steering
            // test relies on this order.
            car->wheels.push_back({model, wc, i < 2 ? Axel::Front : Axel::Rear});
        }
        bw::Physics::SyncTransforms();
        Frames(1);
    }
    void ExpectEvery(float motor, float brake, const char* what) {
        for (auto* w : colliders) {
            EXPECT_NEAR(w->motorTorque, motor, 1e-3f) << what;
            EXPECT_NEAR(w->brakeTorque, brake, 1e-3f) << what;
        }
    }
};

TEST_F(CarControllerTest, TorqueAndBrakesAtSixtyFramesPerSecond) {
    EXPECT_EQ(body->centerOfMass, glm::vec3(0, -0.3f, 0.1f));
    struct Case {
        const char* what;
        float throttle;
        bool space;
        float motor, brake;
    } cases[] = {
        {"no throttle brakes by itself", 0.0f, false, 0.0f, 250.0f},
        {"full throttle", 1.0f, false, 300.0f, 0.0f},
        {"the smallest throttle releases the brakes", 1e-6f, false, 3e-4f, 0.0f},
        {"Space with full throttle: both", 1.0f, true, 300.0f, 250.0f},
        {"reverse", -1.0f, false, -300.0f, 0.0f},
        {"half reverse", -0.5f, false, -150.0f, 0.0f},
        {"Space alone", 0.0f, true, 0.0f, 250.0f},
    };
    // The cases share one car, so each sets the throttle afresh and lets go of Space at the end; a
    // key still held would brake the next case.
    for (const auto& c : cases) {
        Axis("Vertical", c.throttle);
        if (c.space) input().PressKey("Space");
        Frames(1);
        ExpectEvery(c.motor, c.brake, c.what);
        if (c.space) input().ReleaseKey("Space");
    }
    // The torques are per frame time: 30 frames per second doubles them.
    Axis("Vertical", 1);
    // 300 at 1/60 s is 18000 times the frame time, so 1/30 s gives 600. The brake likewise goes
    // from 15000 / 60 = 250 to 15000 / 30 = 500.
    Frames(1, 1.0 / 30.0);
    ExpectEvery(600.0f, 0.0f, "30 fps");
    Axis("Vertical", 0);
    Frames(1, 1.0 / 30.0);
    ExpectEvery(0.0f, 500.0f, "30 fps brake");
}

TEST_F(CarControllerTest, FrontWheelsSteerBySixTenthsOfTheGapEachFrame) {
    Axis("Horizontal", 1);
    // Each frame covers 0.6 of what is left to 30 degrees: 0.6 x 30 = 18, 18 + 0.6 x 12 = 25.2,
    // 25.2 + 0.6 x 4.8 = 28.08, 28.08 + 0.6 x 1.92 = 29.232.
    const float want[] = {18.0f, 25.2f, 28.08f, 29.232f};
    for (float w : want) {
        Frames(1);
        EXPECT_NEAR(colliders[0]->steerAngle, w, 1e-3f);
        EXPECT_NEAR(colliders[1]->steerAngle, w, 1e-3f);
        EXPECT_EQ(colliders[2]->steerAngle, 0.0f);
        EXPECT_EQ(colliders[3]->steerAngle, 0.0f);
    }
    Frames(60);
    EXPECT_LE(colliders[0]->steerAngle, 30.0f);
    EXPECT_NEAR(colliders[0]->steerAngle, 30.0f, 1e-3f);
    // The blend is per frame whatever the frame time.
    Axis("Horizontal", -0.5f);
    Frames(1, 1.0 / 20.0);
    // Half left aims at -15, so one frame gives 30 - 45 x 0.6 = 3, though it lasts three times as
    // long as the earlier ones.
    EXPECT_NEAR(colliders[0]->steerAngle, 30.0f + (-15.0f - 30.0f) * 0.6f, 1e-3f);
    car->turnSensitivity = 0.5f;
    car->maxSteerAngle = 40.0f;
    Axis("Horizontal", 1);
    // The target is now 1 x 0.5 x 40 = 20; 40 frames shrink the gap far below the tolerance.
    Frames(40);
    EXPECT_NEAR(colliders[1]->steerAngle, 20.0f, 1e-3f);
}

TEST_F(CarControllerTest, ButtonInputLastsOnlyUntilTheNextInputRead) {
    Axis("Vertical", 0);
    car->MoveInput(1.0f);
    car->SteerInput(-1.0f);
    EXPECT_EQ(car->throttle(), 1.0f);
    // Both axes are at 0 and overwrite the button values before the torques are set, hence the
    // brake of 250.
    Frames(1);
    EXPECT_EQ(car->throttle(), 0.0f);
    EXPECT_EQ(car->steering(), 0.0f);
    ExpectEvery(0.0f, 250.0f, "axis wins");
}

TEST_F(CarControllerTest, WheelModelsFollowTheWheelPosesAndTheCarDrives) {
    Axis("Vertical", 1);
    Frames(120);
    for (size_t i = 0; i < colliders.size(); ++i) {
        glm::vec3 p;
        glm::quat q;
        colliders[i]->GetWorldPose(p, q);
        // Laid on in this frame's Update; the poses move only in physics steps, and none has
        // run since this frame's Update.
        glm::vec3 m = models[i]->transform().position();
        EXPECT_NEAR(glm::distance(m, p), 0.0f, 1e-4f) << i;
        // q and -q are the same rotation, so the sign of the dot product is dropped.
        EXPECT_NEAR(std::fabs(glm::dot(models[i]->transform().rotation(), q)), 1.0f, 1e-4f) << i;
    }
    EXPECT_GT(car->transform().position().z, 1.0f);  // full throttle for two seconds: forward
    // Reverse throttle slows it, stops it and backs it up.
    Axis("Vertical", -1);
    Frames(240);
    // Velocity is checked rather than position, since the car may still be ahead of its starting
    // point after these four seconds.
    EXPECT_LT(body->velocity.z, -1.0f);
}

}  // namespace
