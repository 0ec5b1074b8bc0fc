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

// The cupboard with the dresses: reaching it counts as a checkpoint; the tap opens the dress
// choice, shows the level's finish point and lays the trail to it.
class Cubourd : public bw::Component, public Iclickable {
public:
    std::shared_ptr<bw::Sprite> Dress;
    // This place's marker.
    bw::Ref<bw::SceneObject> checkpoints;
    std::vector<bw::Ref<bw::SceneObject>> Footsteps;

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    bw::Routine DrawFootPrints();

    template <class B>
    static void Describe(B& t) {
        t.field("Dress", &Cubourd::Dress);
        t.field("checkpoints", &Cubourd::checkpoints);
        t.field("Footsteps", &Cubourd::Footsteps);
        t.method("dresspanel", &Cubourd::dresspanel);
    }

private:
    int FootPrintHelper = 0;
};
