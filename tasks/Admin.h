#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "tasks/TrailTask.h"

// The school office: reaching it starts a speech; when the speech is over the teacher may walk
// on along the trail to the next place. No button.
class Admin : public TrailTask {
public:
    bw::Ref<bw::SceneObject> Dialouge;

    // How long the speech keeps the teacher here; longer on the level with index 11.
    static constexpr double kSpeechSeconds = 13.0;
    static constexpr double kLongSpeechSeconds = 15.0;
    static constexpr int kLongSpeechLevel = 11;

    Admin() : TrailTask("Admin.checkpoints") {}

    void OnClick() override;
    void Disable() override;
    void dresspanel();

    template <class B>
    static void Describe(B& t) {
        t.field("checkpoints", &Admin::checkpoints);
        t.field("Dialouge", &Admin::Dialouge);
        t.field("Footsteps", &Admin::Footsteps);
        t.method("dresspanel", &Admin::dresspanel);
    }
};
