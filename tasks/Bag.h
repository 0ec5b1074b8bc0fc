#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/TrailTask.h"

// A bag to pick up: offered on approach; the tap puts it in the teacher's hand, lays the trail
// to the next place and gives the controls back once the bag is in the hand.
class Bag : public TrailTask {
public:
    std::shared_ptr<bw::Sprite> Bagsprite;
    bw::Ref<bw::SceneObject> BagObj;
    bw::Ref<bw::SceneObject> hand;

    Bag() : TrailTask("Bag.checkpoints") {}

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    void SetDefaultPos();

    template <class B>
    static void Describe(B& t) {
        t.field("Bagsprite", &Bag::Bagsprite);
        t.field("checkpoints", &Bag::checkpoints);
        t.field("Footsteps", &Bag::Footsteps);
        t.field("BagObj", &Bag::BagObj);
        t.field("hand", &Bag::hand);
        t.method("dresspanel", &Bag::dresspanel);
        t.method("SetDefaultPos", &Bag::SetDefaultPos);
    }
};
