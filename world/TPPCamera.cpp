#include "world/TPPCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "world/TPPController.h"

namespace {
// Only a walk that is mostly forward draws the camera round behind her: one sideways or back
// towards the camera leaves it where it is, or the stick would swing under the player's thumb
// and a held side key would walk her in circles.
constexpr float kFollowStick = 30.0f;
}  // namespace

void TPPCamera::LateUpdate() {
    transform().setRotation(target->transform().rotation());
    CameraController();
}

void TPPCamera::CameraController() {
    // Turning while walking would swing the walk direction under the player's thumb.
    if (!TPPController::Instance->Moving) {
        mouseX += bw::Input::GetAxis("Mouse X") * rotationSpeed;
        mouseY -= bw::Input::GetAxis("Mouse Y") * rotationSpeed;
    } else if (followRate > 0.0f) {
        // Towards where the stick sends her (camera yaw + the stick's angle), not her body,
        // which lags it: a straight push keeps the camera still.
        const float stick =
            std::atan2(bw::Input::GetAxis("Horizontal"), bw::Input::GetAxis("Vertical")) *
            bw::Mathf::kRad2Deg;
        if (std::fabs(stick) < kFollowStick)
            mouseX += stick * (1.0f - std::exp(-followRate * bw::Time::deltaTime()));
    }
    mouseY = bw::Mathf::Clamp(mouseY, -20.0f, 10.0f);

    transform().LookAt(target->transform().position());
    target->transform().setRotation(bw::Transform::FromEuler({mouseY, mouseX, 0.0f}));
}

BW_REGISTER_COMPONENT(TPPCamera)
