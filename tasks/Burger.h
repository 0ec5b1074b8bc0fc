/*
 * Declares a food pick-up that passes its sprite to the offer and its object to the hand.
 */
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/Iclickable.h"

// Food to take: into the hand and a checkpoint at the tap.
class Burger : public bw::Component, public Iclickable {
public:
    std::shared_ptr<bw::Sprite> Burger1;
    bw::Ref<bw::SceneObject> BurgerObj;
    bw::Ref<bw::SceneObject> hand;

    void OnClick() override;
    void Disable() override;
    // Runs on the tap: starts the grab and reports the checkpoint straight away, without waiting
    // for the travel to end.
    void dresspanel();

    template <class B>
    static void Describe(B& t) {
        t.field("Burger1", &Burger::Burger1);
        t.field("BurgerObj", &Burger::BurgerObj);
        t.field("hand", &Burger::hand);
        t.method("dresspanel", &Burger::dresspanel);
    }
};
