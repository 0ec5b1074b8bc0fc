#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "tasks/Iclickable.h"

// Someone who tells the teacher off when she comes near: a speech panel for 5 s, then the
// teacher may walk on.
class Agresive : public bw::Component, public Iclickable {
public:
    bw::Ref<bw::SceneObject> Dialouge;

    static constexpr double kSpeechSeconds = 5.0;

    void OnClick() override;
    void Disable() override;
    bw::Routine Wait();

    template <class B>
    static void Describe(B& t) {
        t.field("Dialouge", &Agresive::Dialouge);
    }
};
