#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Reflection.h"
#include "world/ControlMode.h"
#include "world/Wheel.h"

// Drives the car: throttle and steering from the input axes each frame, the wheel models laid
// onto the physics wheels, then torque, steering and brakes once the frame's work is done.
class CarController : public bw::Component {
public:
    ControlMode control = ControlMode::Keyboard;
    float maxAcceleration = 30.0f;
    float brakeAcceleration = 50.0f;
    float turnSensitivity = 1.0f;
    float maxSteerAngle = 30.0f;
    glm::vec3 _centerOfMass{0.0f};
    std::vector<Wheel> wheels;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // For on-screen buttons; the next frame's input read overwrites them.
    void MoveInput(float input) { moveInput = input; }
    void SteerInput(float input) { steerInput = input; }

    float throttle() const { return moveInput; }
    float steering() const { return steerInput; }

    template <class B>
    static void Describe(B& t) {
        t.field("control", &CarController::control);
        t.field("maxAcceleration", &CarController::maxAcceleration);
        t.field("brakeAcceleration", &CarController::brakeAcceleration);
        t.field("turnSensitivity", &CarController::turnSensitivity);
        t.field("maxSteerAngle", &CarController::maxSteerAngle);
        t.field("_centerOfMass", &CarController::_centerOfMass);
        t.field("wheels", &CarController::wheels);
        t.method("MoveInput", &CarController::MoveInput);
        t.method("SteerInput", &CarController::SteerInput);
    }

private:
    void GetInputs();
    void AnimateWheels();
    void Move();
    void Steer();
    void Brake();

    float moveInput = 0.0f;
    float steerInput = 0.0f;
    bw::Ref<bw::RigidBody> carRb;
};
