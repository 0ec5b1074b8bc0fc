/*
 * Steps a nav agent through a list of waypoints, with collision callbacks as the only trigger to
 * advance and an index that is never reset.
 */
#include "world/AI1.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collision.h"

bw::Ref<AI1> AI1::instance;

void AI1::Awake() {
    instance = this;
}

void AI1::Start() {
    // She waits for a task to switch her on, whatever the scene says.
    Active = false;
}

void AI1::OnCollisionEnter(const bw::Collision&) {
    if (!Active) return;
    // With three waypoints the index ends at 3, so the fourth collision idles her.
    if (i >= static_cast<int>(Waypoints.size())) {
        girlanim->SetBool("Walk", false);
        girlanim->SetTrigger("Idle");
        return;
    }
    bw::Log::Info(std::to_string(i));
    girl->SetDestination(Waypoints[i]->transform().position());
    ++i;
    girlanim->SetBool("Walk", true);
}

BW_REGISTER_COMPONENT(AI1)
