/*
 * Declares the fridge's two stages: dresspanel11 handles the tap and starts Wait, which does the
 * rest on a timer.
 */
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/Iclickable.h"

// The fridge: the tap swings the door open, the sandwich comes to the hand, and the checkpoint
// counts.
class Fridge : public bw::Component, public Iclickable {
public:
    // Icon for the interact button.
    std::shared_ptr<bw::Sprite> Frig;
    bw::Ref<bw::SceneObject> frigeDoor;
    bw::Ref<bw::SceneObject> Sandwich;
    // Only its position is used, read when the sandwich starts to travel.
    bw::Ref<bw::SceneObject> hand;

    // Matches the first pause in Wait; a longer swing would still be running when the sandwich
    // moves.
    static constexpr float kDoorSeconds = 0.5f;
    // Shorter than the 0.6 s pause that follows the start of the travel.
    static constexpr float kTravelSeconds = 0.5f;

    void OnClick() override;
    void Disable() override;
    void dresspanel11();
    bw::Routine Wait();

    template <class B>
    static void Describe(B& t) {
        t.field("Frig", &Fridge::Frig);
        t.field("frigeDoor", &Fridge::frigeDoor);
        t.field("Sandwich", &Fridge::Sandwich);
        t.field("hand", &Fridge::hand);
        t.method("dresspanel11", &Fridge::dresspanel11);
    }
};
