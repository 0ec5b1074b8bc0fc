#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/Iclickable.h"

// A bag to pick up: offered on approach; the tap puts it in the teacher's hand, lays the trail
// to the next place and gives the controls back once the bag is in the hand.
class Bag : public bw::Component, public Iclickable {
public:
    std::shared_ptr<bw::Sprite> Bagsprite;
    // [0] this place's marker (taken down when the trail is out), [1] the next place.
    std::vector<bw::Ref<bw::SceneObject>> checkpoints;
    std::vector<bw::Ref<bw::SceneObject>> Footsteps;
    bw::Ref<bw::SceneObject> BagObj;
    bw::Ref<bw::SceneObject> hand;

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    void SetDefaultPos();
    bw::Routine DrawFootPrints();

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

private:
    int FootPrintHelper = 0;
};
