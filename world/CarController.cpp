/*
 * Stores the axis inputs in Update, then turns them into motor torque, steering angle and brake
 * torque in LateUpdate. The wheel models are posed before that, so they show the pose the physics
 * wheels had before this frame's values were written.
 */
#include "world/CarController.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/WheelCollider.h"

void CarController::Start() {
    carRb = GetComponent<bw::RigidBody>();
    carRb->centerOfMass = _centerOfMass;
}

void CarController::Update() {
    GetInputs();
    AnimateWheels();
}

void CarController::LateUpdate() {
    Move();
    Steer();
    Brake();
}

void CarController::GetInputs() {
    // `control` does not matter: the on-screen pedals feed the same axes as the keyboard.
    moveInput = bw::Input::GetAxis("Vertical");
    steerInput = bw::Input::GetAxis("Horizontal");
}

void CarController::AnimateWheels() {
    for (const Wheel& wheel : wheels) {
        glm::vec3 pos;
        glm::quat rot;
        wheel.wheelCollider->GetWorldPose(pos, rot);
        bw::Transform& model = wheel.wheelModel->transform();
        model.setPosition(pos);
        model.setRotation(rot);
    }
}

// Drives every wheel, front and rear alike; a negative input gives negative torque.
void CarController::Move() {
    const float torque = moveInput * 600.0f * maxAcceleration * bw::Time::deltaTime();
    for (const Wheel& wheel : wheels)
        wheel.wheelCollider->motorTorque = torque;
}

void CarController::Steer() {
    const float wanted = steerInput * turnSensitivity * maxSteerAngle;
    for (const Wheel& wheel : wheels) {
        if (wheel.axel != Axel::Front) continue;
        // A fixed share per frame, not per second.
        float& angle = wheel.wheelCollider->steerAngle;
        // With 30 wanted from 0, successive frames give 18, 25.2 and 28.08.
        angle = angle + (wanted - angle) * 0.6f;
    }
}

void CarController::Brake() {
    // Letting go of the throttle brakes by itself.
    const bool braking = bw::Input::GetKey("Space") || moveInput == 0.0f;
    const float torque = braking ? brakeAcceleration * 300.0f * bw::Time::deltaTime() : 0.0f;
    // Zero is written too, so braking from an earlier frame does not linger once the throttle is
    // used.
    for (const Wheel& wheel : wheels)
        wheel.wheelCollider->brakeTorque = torque;
}

BW_REGISTER_COMPONENT(CarController)
