/*
 * Moves the camera towards a chase point in fixed physics steps.
 */
#include "world/CarCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"

void CarCamera::FixedUpdate() {
    bw::Transform& self = transform();
    // Look first, from where the camera still is.
    self.LookAt(Car->transform().position());
    const glm::vec3 goal = Target->transform().position();
    // At speed 1.5, a 10-unit gap closes at 15 units per second, slowing as it shrinks.
    const float step =
        std::fabs(glm::distance(self.position(), goal) * speed) * bw::Time::fixedDeltaTime();
    self.setPosition(bw::Mathf::MoveTowards(self.position(), goal, step));
}

BW_REGISTER_COMPONENT(CarCamera)
