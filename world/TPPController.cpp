#include "world/TPPController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

bw::Ref<TPPController> TPPController::Instance;

void TPPController::Awake() {
    // An Instance left over from an unloaded scene reads as empty, so the new one takes over.
    if (!Instance) Instance = this;
}

void TPPController::Update() {
    const float dt = bw::Time::deltaTime();

    isGrounded =
        bw::Physics::CheckSphere(groundCheck->transform().position(), groundDistance, groundMask);
    horizontal = bw::Input::GetAxis("Horizontal");
    vertical = bw::Input::GetAxis("Vertical");

    // Keep pressing onto the ground rather than resting exactly on it.
    if (isGrounded && velocity.y < 0.0f) velocity.y = -2.0f;

    // Not limited to 1: both axes full walk about 1.414 times as fast.
    float magnitude = glm::length(glm::vec3(horizontal, 0.0f, vertical));

    if (magnitude >= 0.1f) {
        Moving = true;
        animator->SetBool("Walk", true);

        float targetAngle = std::atan2(horizontal, vertical) * bw::Mathf::kRad2Deg +
                            cam->transform().eulerAngles().y;
        float yaw =
            bw::Mathf::SmoothDampAngle(transform().eulerAngles().y, targetAngle, turnSmoothVelocity,
                                       turnSmoothAngle, bw::Mathf::kInfinity, dt);
        transform().setRotation(bw::Transform::FromEuler({0.0f, yaw, 0.0f}));

        // Along the wanted heading, not the smoothed one: the body catches up while walking.
        glm::vec3 moveDir = glm::normalize(bw::Transform::FromEuler({0.0f, targetAngle, 0.0f}) *
                                           glm::vec3(0.0f, 0.0f, 1.0f));

        if (Pressed) {
            animator->SetBool("Walk", true);
            animator->SetBool("Run", true);
            bw::Log::DebugError("Pressed");
            magnitude = 5.0f;
        }
        controller->Move(moveDir * magnitude * speed * dt);
    } else {
        animator->SetBool("Run", false);
        animator->SetBool("Walk", false);
        Moving = false;
    }

    if (bw::Input::GetKeyDown("Space") && isGrounded) {
        velocity.y = std::sqrt(jumpHeight * -2.0f * gravity);
        // Only a standing jump has its own animation.
        if (magnitude < 0.1f) animator->SetTrigger("isJumping");
    }

    velocity.y += gravity * dt;
    controller->Move(velocity * dt);
}

void TPPController::OnControllerColliderHit(const bw::ControllerColliderHit& hit) {
    bw::RigidBody* body = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
    if (!body || body->isKinematic) return;
    // Landing on something is not a shove.
    if (hit.moveDirection.y < -0.3f) return;
    body->velocity =
        glm::vec3(hit.moveDirection.x * pushPower, 0.0f, hit.moveDirection.z * pushPower);
}

void TPPController::OnPointerDown_Run() {
    if (!Moving) return;
    Pressed = true;
    animator->SetBool("Run", true);
    bw::Log::DebugError("Run is pressed");
}

void TPPController::OnPointerUp_Run() {
    // A release while standing keeps Pressed: the next walk starts as a run.
    if (!Moving) return;
    bw::Log::DebugError("Released");
    animator->SetBool("Walk", false);
    animator->SetBool("Run", false);
    Pressed = false;
}

BW_REGISTER_COMPONENT(TPPController)
