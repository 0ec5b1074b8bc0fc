/*
 * Plays the stars sound if a car touched it, then switches its object off whatever the collider
 * was.
 */
#include "world/ParitcalsOff.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/SoundManager.h"

void ParitcalsOff::OnTriggerEnter(bw::Collider& other) {
    if (other.CompareTag("Car")) SoundManager::instance->StarsFinish();
    bw::Log::Info("Car");
    gameObject()->SetActive(false);
}

BW_REGISTER_COMPONENT(ParitcalsOff)
