/*
 * Runs one student's question on the shared quiz panel. OnClick resets the answer buttons, fills
 * in the question and wires the right button to SitSown; SitSown marks the answers and wires Ok to
 * RightAnswer, which closes the panel and swaps the place markers. The panel outlives each
 * student, so colours, sprite and listeners are set anew on every approach.
 */
#include "tasks/QiuzChecpoint.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "game/DesignerArray.h"
#include "game/GameplayHandler.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"
#include "tasks/TaskUi.h"

namespace {

// One quiz entry; answers are in the order of the panel's labels, so for "6+4=?" slot 1 holds
// "10".
struct Question {
    const char* text;
    const char* answers[4];
};
// The right answer always stands in slot 1.
constexpr Question kQuestions[] = {
    {"6+4=?", {"9", "10", "5", "8"}}, {"1+4=?", {"9", "5", "2", "8"}},
    {"1+1=?", {"5", "2", "4", "8"}},  {"5+3=?", {"7", "8", "9", "10"}},
    {"5+1=?", {"7", "6", "9", "10"}}, {"5+8=?", {"7", "13", "9", "10"}},
};

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

// Goes from the label up to its parent, because the image sits on the button and the list holds
// only the texts.
bw::UIImage* QiuzChecpoint::AnswerImage(int slot) {
    auto* label = DesignerArray::At(TaskUi::Ui().ButtonsTexts, slot, "UIManager.ButtonsTexts");
    if (!label) return nullptr;
    bw::SceneObject& button = bw::Deref((*label)->gameObject()->parent());
    return &bw::Deref(button.GetComponent<bw::UIImage>());
}

void QiuzChecpoint::Quiz() {
    // Outside 0 to 5 there is no question, and the panel keeps the text it had.
    if (i < 0 || i >= static_cast<int>(std::size(kQuestions))) return;
    const Question& q = kQuestions[i];
    UIManager& ui = TaskUi::Ui();
    ui.QuizText->SetText(q.text);
    for (int slot = 0; slot < 4; ++slot)
        if (auto* label = DesignerArray::At(ui.ButtonsTexts, slot, "UIManager.ButtonsTexts"))
            (*label)->SetText(q.answers[slot]);
}

void QiuzChecpoint::OnClick() {
    UIManager& ui = TaskUi::Ui();
    // Ok stays hidden until the right answer is given, so the panel cannot be closed with it
    // earlier.
    Ok->gameObject()->SetActive(false);
    bw::Log::DebugError("OnClick");
    for (auto& label : ui.ButtonsTexts) {
        bw::SceneObject& button = bw::Deref(label->gameObject()->parent());
        bw::Log::DebugError(button.name);
        bw::Deref(button.GetComponent<bw::UIImage>()).SetColor(kWhite);
    }
    // A right answer of an earlier student left its green sprite on slot 1.
    bw::UIImage* first = AnswerImage(0);
    bw::UIImage* right = AnswerImage(1);
    // Slot 0 serves as the source of the plain sprite, since the code here gives a new sprite to
    // slot 1 alone.
    if (first && right) right->SetSprite(first->sprite());
    Quiz();
    bw::SceneObject& chair = *Chair;
    // The target is the present z less 0.3, for example 2.0 to 1.7; SitSown adds the same amount
    // back.
    bw::Tween::MoveZ(Chair, chair.transform().position().z - kChairSlide, kChairSeconds);
    Student->SetBool("Stand", true);
    // Handlers left from an earlier approach would otherwise run on the same tap.
    Right->clickEvent.RemoveAllListeners();
    Right->clickEvent.AddListener(this, [this] { SitSown(); });
    ui.QuizPanel->SetActive(true);
    bw::Log::DebugError(std::to_string(i));
}

void QiuzChecpoint::SitSown() {
    UIManager& ui = TaskUi::Ui();
    Ok->gameObject()->SetActive(true);
    SoundManager::Play(SoundManager::Cue::Correct);
    Student->SetBool("Stand", false);
    Student->SetBool("Sit", true);
    bw::SceneObject& chair = *Chair;
    bw::Tween::MoveZ(Chair, chair.transform().position().z + kChairSlide, kChairSeconds);
    // Every button turns red first and slot 1 is then set back to white; the other order would
    // leave the right answer red too.
    for (auto& label : ui.ButtonsTexts) {
        bw::SceneObject& button = bw::Deref(label->gameObject()->parent());
        bw::Deref(button.GetComponent<bw::UIImage>()).SetColor(kRed);
    }
    if (bw::UIImage* right = AnswerImage(1)) {
        right->SetColor(kWhite);
        right->SetSprite(Green);
    }
    Quiz();
    Ok->clickEvent.RemoveAllListeners();
    Ok->clickEvent.AddListener(this, [this] { RightAnswer(); });
    // Index 5 is the last question, "5+8=?"; the other five do not count towards the level.
    if (i == kCheckpointQuestion) GameplayHandler::instance->CheckpointFrom(*gameObject());
}

// Runs from Ok: gives the movement controls back and passes the marker on to the next place.
void QiuzChecpoint::RightAnswer() {
    UIManager& ui = TaskUi::Ui();
    TaskUi::ShowControls(true);
    ui.QuizPanel->SetActive(false);
    NextCheckpoint->SetActive(true);
    Checkpoint->SetActive(false);
}

// Walking away leaves the quiz as it is.
void QiuzChecpoint::Disable() {}

BW_REGISTER_COMPONENT(QiuzChecpoint)
