#pragma once
#include <glm/glm.hpp>

#include "engine/anim/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Reflection.h"
#include "world/ControllerType.h"

// Walks the teacher: turns towards the stick direction taken from the camera's heading, moves
// along it, runs while the run button is held, falls, jumps and shoves loose objects.
class TPPController : public bw::Component {
public:
    // The registered controller; the orbit camera asks it whether the teacher is moving.
    static bw::Ref<TPPController> Instance;

    ControllerType ControllerKind = ControllerType::keyboard;
    bw::Ref<bw::CharacterController> controller;
    float speed = 1.0f;
    float turnSmoothAngle = 0.1f;
    bw::Ref<bw::SceneObject> cam;
    float gravity = -9.81f;
    bw::Ref<bw::SceneObject> groundCheck;
    float groundDistance = 1.0f;
    bw::LayerMask groundMask;
    bool isGrounded = false;
    float jumpHeight = 0.0f;
    glm::vec2 speedy{0.0f};
    bw::Ref<bw::AnimationController> animator;
    float acceleration = 0.7f;
    float deceleration = 0.7f;
    float pushPower = 5.0f;
    bool Moving = false;
    bool Pick = false;
    bool Pressed = false;

    void Awake() override;
    void Update() override;
    void OnControllerColliderHit(const bw::ControllerColliderHit& hit) override;

    // The run button's press and release.
    void OnPointerDown_Run();
    void OnPointerUp_Run();

    // Falling and jumping speed (only y is ever set); read by tests and tools.
    const glm::vec3& fallVelocity() const { return velocity; }

    template <class B>
    static void Describe(B& t) {
        t.field("ControllerKind", &TPPController::ControllerKind);
        t.field("controller", &TPPController::controller);
        t.field("speed", &TPPController::speed);
        t.field("turnSmoothAngle", &TPPController::turnSmoothAngle);
        t.field("cam", &TPPController::cam);
        t.field("gravity", &TPPController::gravity);
        t.field("groundCheck", &TPPController::groundCheck);
        t.field("groundDistance", &TPPController::groundDistance);
        t.field("groundMask", &TPPController::groundMask);
        t.field("isGrounded", &TPPController::isGrounded);
        t.field("jumpHeight", &TPPController::jumpHeight);
        t.field("speedy", &TPPController::speedy);
        t.field("animator", &TPPController::animator);
        t.field("acceleration", &TPPController::acceleration);
        t.field("deceleration", &TPPController::deceleration);
        t.field("pushPower", &TPPController::pushPower);
        t.field("Moving", &TPPController::Moving);
        t.field("Pick", &TPPController::Pick);
        t.field("Pressed", &TPPController::Pressed);
        t.method("OnPointerDown_Run", &TPPController::OnPointerDown_Run);
        t.method("OnPointerUp_Run", &TPPController::OnPointerUp_Run);
    }

private:
    float turnSmoothVelocity = 0.0f;
    glm::vec3 velocity{0.0f};
    float horizontal = 0.0f;
    float vertical = 0.0f;
};
