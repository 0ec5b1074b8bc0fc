/*
 * Turns trigger events into a door sound and paired leaf rotations. Player doors move on both
 * enter and exit, while timed doors open on entry and leave closing to a coroutine. Both go
 * through SwingLeaves, so each move requests the sound along with the turn.
 */
#include "world/DoubleDoor.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/SoundManager.h"

void SwingLeaves(const bw::Ref<bw::SceneObject>& leaf, const bw::Ref<bw::SceneObject>& leaf1,
                 const LeafSwing& to) {
    SoundManager::Play(SoundManager::Cue::Door);
    bw::Tween::Rotate(leaf, {0.0f, to.yaw, 0.0f}, to.seconds);
    bw::Tween::Rotate(leaf1, {0.0f, to.yaw1, 0.0f}, to.seconds);
}

void PlayerDoubleDoor::OnTriggerEnter(bw::Collider& other) {
    Move(other, moves_.open);
}

void PlayerDoubleDoor::OnTriggerExit(bw::Collider& other) {
    Move(other, moves_.shut);
}

void PlayerDoubleDoor::Move(bw::Collider& other, const LeafSwing& to) {
    if (!other.CompareTag("Player")) return;
    if (moves_.logs) bw::Log::DebugError("Door");
    Leaves l = leaves();
    SwingLeaves(l.leaf, l.leaf1, to);
}

void TimedDoubleDoor::OnTriggerEnter(bw::Collider&) {
    trigger = true;
    SwingLeaves(Door, Door1, moves_.open);
    StartCoroutine(wait());
}

// Entries at 0 s and 3 s start two waits: the first shuts the door at 5 s; the second, at 8 s,
// finds `trigger` false and either reopens it or does nothing.
bw::Routine TimedDoubleDoor::wait() {
    co_await bw::WaitForSeconds{5.0};
    // Only the first pending wait finds the door open and shuts it.
    if (trigger) {
        trigger = false;
        SwingLeaves(Door, Door1, moves_.shut);
    } else if (moves_.reopensWhenShut) {
        SwingLeaves(Door, Door1, moves_.open);
    }
}
