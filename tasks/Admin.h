#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "tasks/Iclickable.h"

// The school office: reaching it starts a speech; when the speech is over the teacher may walk
// on along the trail to the next place. No button.
class Admin : public bw::Component, public Iclickable {
public:
    // [0] this place's marker, [1] the next place.
    std::vector<bw::Ref<bw::SceneObject>> checkpoints;
    bw::Ref<bw::SceneObject> Dialouge;
    std::vector<bw::Ref<bw::SceneObject>> Footsteps;

    // How long the speech keeps the teacher here; longer on the level with index 11.
    static constexpr double kSpeechSeconds = 13.0;
    static constexpr double kLongSpeechSeconds = 15.0;
    static constexpr int kLongSpeechLevel = 11;

    void OnClick() override;
    void Disable() override;
    void dresspanel();
    bw::Routine DrawFootPrints();

    template <class B>
    static void Describe(B& t) {
        t.field("checkpoints", &Admin::checkpoints);
        t.field("Dialouge", &Admin::Dialouge);
        t.field("Footsteps", &Admin::Footsteps);
        t.method("dresspanel", &Admin::dresspanel);
    }

private:
    int FootPrintHelper = 0;
};
