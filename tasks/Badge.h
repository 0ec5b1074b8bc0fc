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

// A badge to pick up on the way: a quiet pick-up that lays the trail on; the next place is
// optional.
class Badge : public bw::Component, public Iclickable {
public:
    // [0] this place's marker, [1] the next place (may be left empty).
    std::vector<bw::Ref<bw::SceneObject>> checkpoints;
    std::vector<bw::Ref<bw::SceneObject>> Footsteps;
    std::shared_ptr<bw::Sprite> Bange1;
    bw::Ref<bw::SceneObject> BangeObject;
    bw::Ref<bw::SceneObject> hand;

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    void SetDefaultPos();
    bw::Routine DrawFootPrints();

    template <class B>
    static void Describe(B& t) {
        t.field("checkpoints", &Badge::checkpoints);
        t.field("Footsteps", &Badge::Footsteps);
        t.field("Bange1", &Badge::Bange1);
        t.field("BangeObject", &Badge::BangeObject);
        t.field("hand", &Badge::hand);
        t.method("dresspanel", &Badge::dresspanel);
        t.method("SetDefaultPos", &Badge::SetDefaultPos);
    }

private:
    int FootPrintHelper = 0;
};
