#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// The items that go into the teacher's hand: their timings and the steps they share.
struct PickUp {
    // The carried object's travel into the hand.
    static constexpr float kTravelSeconds = 0.5f;
    // When it is snapped to the hand's origin.
    static constexpr double kSettleSeconds = 0.6;

    // The tap's pick-up: the interact button goes, `item` joins `hand` where it stands in the
    // world, the teacher plays her pick-up and the item travels into the hand; kSettleSeconds
    // later `owner`'s "SetDefaultPos" step runs `settle`.
    static void IntoHand(bw::Component& owner, const bw::Ref<bw::SceneObject>& item,
                         const bw::Ref<bw::SceneObject>& hand, std::function<void()> settle);
    // The food's take, in its own order: the pick-up first, then the travel and the parenting,
    // and the button last; nothing settles it later.
    static void Grab(const bw::Ref<bw::SceneObject>& item, const bw::Ref<bw::SceneObject>& hand,
                     float seconds);
    // Snaps a carried `item` to the origin of the hand it joined.
    static void Settle(const bw::Ref<bw::SceneObject>& item);
};
