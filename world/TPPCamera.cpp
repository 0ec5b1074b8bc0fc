#include "world/TPPCamera.h"

#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "world/TPPController.h"

void TPPCamera::LateUpdate() {
    transform().setRotation(target->transform().rotation());
    CameraController();
}

void TPPCamera::CameraController() {
    // Turning while walking would swing the walk direction under the player's thumb.
    if (!TPPController::Instance->Moving) {
        mouseX += bw::Input::GetAxis("Mouse X") * rotationSpeed;
        mouseY -= bw::Input::GetAxis("Mouse Y") * rotationSpeed;
    }
    mouseY = bw::Mathf::Clamp(mouseY, -20.0f, 10.0f);

    transform().LookAt(target->transform().position());
    target->transform().setRotation(bw::Transform::FromEuler({mouseY, mouseX, 0.0f}));
}

BW_REGISTER_COMPONENT(TPPCamera)
