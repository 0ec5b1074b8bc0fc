#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "tasks/TrailTask.h"

// A badge to pick up on the way: a quiet pick-up that lays the trail on; the next place
// (checkpoints[1]) may be left empty.
class Badge : public TrailTask {
public:
    std::shared_ptr<bw::Sprite> Bange1;
    bw::Ref<bw::SceneObject> BangeObject;
    bw::Ref<bw::SceneObject> hand;

    Badge() : TrailTask("Badge.checkpoints") {}

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    void SetDefaultPos();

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
};
