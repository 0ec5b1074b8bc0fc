/*
 * Drives a 1000 kg car on four sprung wheels through seconds of simulated time and checks its
 * motion against simple mechanics. Each test starts with the car settled on the ground, sets
 * torque, brake and steer with Drive, and lets Seconds run the frames before it reads the result.
 * Torques stay on the wheels until the next Drive, so later steps go on from the speed and heading
 * the earlier ones left.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/WheelCollider.h"

using namespace bw;
using namespace bw::test;

namespace {

struct WheelColliderTest : PhysicsFixture {
    RigidBody* car = nullptr;
    std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right

    void SetUp() override {
        PhysicsFixture::SetUp();
        Ground();
        SceneObject* body = engine.CreateObject("Car");
        body->tag = "Car";
        // The box is 0.6 high, so its underside starts at 0.5 and the car sinks onto its springs
        // from clear of the ground.
        body->transform().setLocalPosition({0, 0.8f, 0});
        body->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.0f};
        car = body->AddComponent<RigidBody>();
        car->mass = 1000;
        car->centerOfMass = {0, -0.2f, 0};
        const glm::vec3 at[4] = {
            {-0.85f, 0, 1.4f}, {0.85f, 0, 1.4f}, {-0.85f, 0, -1.4f}, {0.85f, 0, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = engine.CreateObject("Wheel" + std::to_string(i));
            w->SetParent(body, false);
            w->transform().setLocalPosition(at[i]);
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = 0.35f;
            wheels.push_back(wc);
        }
        Seconds(1.0f);  // settles on its springs
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame count; a quotient just below a whole number would
        // otherwise lose a frame.
        for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i)
            engine.Frame(kDt);
    }
    void Drive(float motor, float brake, float steer) {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->motorTorque = motor;
            wheels[i]->brakeTorque = brake;
            // Only the first two wheels steer, which relies on the front pair coming first in
            // at[].
            wheels[i]->steerAngle = i < 2 ? steer : 0.0f;
        }
    }
    // Signed speed along the car's heading: negative in reverse, and blind to sideways sliding.
    float Speed() const { return glm::dot(car->velocity, car->transform().forward()); }
};

TEST_F(WheelColliderTest, RestsOnItsSuspension) {
    for (auto* w : wheels)
        EXPECT_TRUE(w->isGrounded());
    EXPECT_LT(glm::length(car->velocity), 0.05f);
    glm::vec3 pos;
    glm::quat rot;
    wheels[0]->GetWorldPose(pos, rot);
    EXPECT_TRUE(wheels[0]->isGrounded()) << "reading the pose keeps the wheel on the ground";
    EXPECT_NEAR(pos.y, wheels[0]->radius, 0.02f) << "the wheel's centre is a radius above ground";
    EXPECT_NEAR(pos.x, -0.85f, 0.01f);
    EXPECT_NEAR(pos.z, 1.4f, 0.01f);
    // 0.3 is half the box's height, so this is the gap under the body.
    EXPECT_GT(car->transform().position().y - 0.3f, 0.1f) << "the body stays clear of the road";
}

TEST_F(WheelColliderTest, AcceleratesSteersAndBrakesToAStop) {
    Drive(300, 0, 0);
    Seconds(3.0f);
    // 1200 / 0.35 is about 3429 N, or 3.43 m/s per second on 1000 kg: some 10.3 m/s after 3 s.
    float expected = 4 * 300.0f / 0.35f / 1000.0f * 3.0f;  // torque / radius = force
    EXPECT_NEAR(Speed(), expected, 0.1f * expected);
    EXPECT_GT(car->transform().position().z, 8.0f);
    EXPECT_NEAR(car->transform().position().x, 0.0f, 0.1f) << "straight ahead without steering";
    for (auto* w : wheels) {
        glm::vec3 p;
        glm::quat r;
        w->GetWorldPose(p, r);  // as the car's wheel meshes do every frame
        EXPECT_TRUE(w->isGrounded()) << "driving on the road";
    }

    // Spinning wheels roll forward: the top of a wheel moves ahead.
    glm::vec3 a, b;
    glm::quat ra, rb;
    wheels[2]->GetWorldPose(a, ra);
    engine.Frame(0.02);
    wheels[2]->GetWorldPose(b, rb);
    glm::vec3 topBefore = ra * glm::vec3(0, 1, 0), topAfter = rb * glm::vec3(0, 1, 0);
    EXPECT_GT(glm::dot(topAfter - topBefore, car->transform().forward()), 0.0f);
    EXPECT_GT(wheels[2]->rpm(), 0.0f);

    Drive(300, 0, 20);
    Seconds(2.0f);
    glm::vec3 forward = car->transform().forward();
    EXPECT_GT(forward.x, 0.3f) << "a positive steer angle turns right";
    wheels[0]->GetWorldPose(a, ra);
    EXPECT_GT(glm::dot(ra * glm::vec3(0, 0, 1), car->transform().right()), 0.2f)
        << "the front wheel's pose shows the steer";

    Drive(0, 1500, 0);
    float t = 0.0f;
    // The 10 s limit ends the loop for a car that never stops; the check on t then fails.
    while (Speed() > 0.05f && t < 10.0f) {
        engine.Frame(kDt);
        t += kDt;
    }
    EXPECT_LT(t, 4.0f) << "the brakes stop the car";
    Seconds(1.0f);
    EXPECT_LT(glm::length(car->velocity), 0.05f) << "and hold it";
}

TEST_F(WheelColliderTest, RollsToAStopWithoutTorque) {
    Drive(300, 0, 0);
    Seconds(1.5f);
    Drive(0, 0, 0);
    float before = Speed();
    Seconds(2.0f);
    float after = Speed();
    EXPECT_GT(after, 0.5f * before) << "it coasts";
    EXPECT_LT(after, before) << "but loses speed";
    Seconds(40.0f);
    EXPECT_LT(std::fabs(Speed()), 0.05f);
}

TEST_F(WheelColliderTest, ABrakeWeakerThanTheMotorOnlySlowsTheCar) {
    Drive(300, 150, 0);
    Seconds(3.0f);
    // Four wheels pushing with (motor - brake) / radius on a 1000 kg car, for 3 s.
    float expected = 4 * (300.0f - 150.0f) / 0.35f / 1000.0f * 3.0f;
    // About 5.1 m/s, half of what the same torque gives without a brake. A brake that simply
    // locked the wheels would leave the car near zero.
    EXPECT_NEAR(Speed(), expected, 0.1f * expected);
}

TEST_F(WheelColliderTest, NegativeTorqueReverses) {
    Drive(-300, 0, 0);
    Seconds(2.0f);
    // Full traction would give about -6.9 m/s after 2 s, so the bound leaves room for losses.
    EXPECT_LT(Speed(), -3.0f);
}

}  // namespace
