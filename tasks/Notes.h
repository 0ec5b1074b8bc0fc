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

// Notes to read: reaching them counts as a checkpoint; the tap takes them, shows the notes
// panel filling in, then sends the walking student off and shows the whole trail at once.
class Notes : public bw::Component, public Iclickable {
public:
    std::shared_ptr<bw::Sprite> Notess;
    bw::Ref<bw::SceneObject> Notesdaata;
    // This place's marker.
    bw::Ref<bw::SceneObject> checkpoints;
    std::vector<bw::Ref<bw::SceneObject>> Footsteps;
    bw::Ref<bw::SceneObject> hand;

    static constexpr float kTravelSeconds = 0.5f;
    static constexpr float kFillSeconds = 3.0f;

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    bw::Routine NotesDelay();
    bw::Routine DrawFootPrints();

    template <class B>
    static void Describe(B& t) {
        t.field("Notess", &Notes::Notess);
        t.field("Notesdaata", &Notes::Notesdaata);
        t.field("checkpoints", &Notes::checkpoints);
        t.field("Footsteps", &Notes::Footsteps);
        t.field("hand", &Notes::hand);
        t.method("dresspanel", &Notes::dresspanel);
    }

private:
    int FootPrintHelper = 0;
};
