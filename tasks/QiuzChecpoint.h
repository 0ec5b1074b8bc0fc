#pragma once
#include <memory>

#include "engine/anim/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "tasks/Iclickable.h"

// A seated student to quiz: on approach the student stands, the chair slides back and the quiz
// panel asks question `i`; the right answer sits the student down and shows Ok, which closes
// the panel and lights the next quiz place.
class QiuzChecpoint : public bw::Component, public Iclickable {
public:
    bw::Ref<bw::AnimationController> Student;
    // The button of answer slot 1, where the right answer always stands.
    bw::Ref<bw::UIButton> Right;
    bw::Ref<bw::UIButton> Ok;
    std::shared_ptr<bw::Sprite> Green;
    int i = 0;
    bw::Ref<bw::SceneObject> Checkpoint;
    bw::Ref<bw::SceneObject> Chair;
    bw::Ref<bw::SceneObject> NextCheckpoint;

    // The question whose right answer counts as a checkpoint of the level.
    static constexpr int kCheckpointQuestion = 5;
    // How far the chair slides, and how long it takes.
    static constexpr float kChairSlide = 0.3f;
    static constexpr float kChairSeconds = 1.0f;

    void OnClick() override;
    void Disable() override;
    void Quiz();
    void SitSown();
    void RightAnswer();

    template <class B>
    static void Describe(B& t) {
        t.field("Student", &QiuzChecpoint::Student);
        t.field("Right", &QiuzChecpoint::Right);
        t.field("Ok", &QiuzChecpoint::Ok);
        t.field("Green", &QiuzChecpoint::Green);
        t.field("i", &QiuzChecpoint::i);
        t.field("Checkpoint", &QiuzChecpoint::Checkpoint);
        t.field("Chair", &QiuzChecpoint::Chair);
        t.field("NextCheckpoint", &QiuzChecpoint::NextCheckpoint);
        t.method("SitSown", &QiuzChecpoint::SitSown);
        t.method("RightAnswer", &QiuzChecpoint::RightAnswer);
    }

private:
    // The image of the answer button that carries label `slot`; null (one error line) when the
    // panel has no such label.
    bw::UIImage* AnswerImage(int slot);
};
