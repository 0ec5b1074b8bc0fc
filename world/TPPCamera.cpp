#include "world/TPPCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "world/TPPController.h"

namespace {
// Walking towards the camera leaves it be: swinging it round would flip the stick under the
// player's thumb.
constexpr float kFollowWithin = 100.0f;
}  // namespace

void TPPCamera::LateUpdate() {
    transform().setRotation(target->transform().rotation());
    CameraController();
}

void TPPCamera::CameraController() {
    TPPController& walker = *TPPController::Instance;
    // Turning while walking would swing the walk direction under the player's thumb.
    if (!walker.Moving) {
        mouseX += bw::Input::GetAxis("Mouse X") * rotationSpeed;
        mouseY -= bw::Input::GetAxis("Mouse Y") * rotationSpeed;
    } else if (followRate > 0.0f) {
        // The stick's way relative to the camera decides, not her body, which lags it.
        const float stick =
            std::atan2(bw::Input::GetAxis("Horizontal"), bw::Input::GetAxis("Vertical")) *
            bw::Mathf::kRad2Deg;
        const float gap = bw::Mathf::DeltaAngle(mouseX, walker.transform().eulerAngles().y);
        if (std::fabs(stick) < kFollowWithin && std::fabs(gap) < kFollowWithin)
            mouseX += gap * (1.0f - std::exp(-followRate * bw::Time::deltaTime()));
    }
    mouseY = bw::Mathf::Clamp(mouseY, -20.0f, 10.0f);

    transform().LookAt(target->transform().position());
    target->transform().setRotation(bw::Transform::FromEuler({mouseY, mouseX, 0.0f}));
}

BW_REGISTER_COMPONENT(TPPCamera)
