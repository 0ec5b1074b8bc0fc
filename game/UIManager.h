#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/view/SkinnedMeshRenderer.h"

// The gameplay screen: every panel, text and button that the level controller, the level
// scripts and the tasks show and hide; the pause, resume, home, restart and next buttons; the
// level end; and the buttons of the mini-game panels (dress, quiz, cash machine).
class UIManager : public bw::Component {
public:
    static bw::Ref<UIManager> instance;

    // The code of the cash machine.
    static constexpr const char* kATMCode = "4826";

    bw::Ref<bw::AnimationController> Playeranim;
    bw::Ref<bw::SceneObject> PausePanel;
    bw::Ref<bw::SceneObject> CarsCanvas;
    bw::Ref<bw::SceneObject> CompletePanel;
    // The on-screen controls in use; the car level points it at the car's.
    bw::Ref<bw::SceneObject> ControllerPanel;
    bw::Ref<bw::SceneObject> CarControllerPanel;
    bw::Ref<bw::SceneObject> QuizPanel;
    bw::Ref<bw::SceneObject> WelcomATM;
    bw::Ref<bw::SceneObject> ATMPassword;
    bw::Ref<bw::SceneObject> NotesPanel;
    bw::Ref<bw::SceneObject> CanteenPanel;
    bw::Ref<bw::SceneObject> ObjectivePanel;
    bw::Ref<bw::SceneObject> DressSelection;
    bw::Ref<bw::UIText> ObjectiveText;
    bw::Ref<bw::UIText> TotleScore;
    bw::Ref<bw::UIText> LevelScore;
    // Carries a UI image (the task's icon) and a UI button (the task's one click handler).
    bw::Ref<bw::SceneObject> InteractBtn;
    // The teachers' bodies, by teacher number.
    std::vector<bw::Ref<bw::SkinnedMeshRenderer>> render;
    bw::Ref<bw::SceneObject> particals;
    std::vector<std::shared_ptr<bw::Sprite>> Dresses;
    bw::Ref<bw::SceneObject> Next;
    // The four quiz answer labels; each sits on its answer button.
    std::vector<bw::Ref<bw::UIText>> ButtonsTexts;
    std::vector<bw::Ref<bw::SceneObject>> ButtonRed;
    bw::Ref<bw::UIText> QuizText;
    bw::Ref<bw::UIImage> NotesImg;
    bw::Ref<bw::UIText> ATMCode;
    // Pointing hands over the keypad; 1 to 3 point at the next key of the code.
    std::vector<bw::Ref<bw::UIImage>> Handgesture;
    bw::Ref<bw::UIImage> Fingerprnt;

    void Awake() override;
    void Start() override;
    // Sent to the background mid-level (a hidden page, a window that lost the focus): the
    // level waits behind its pause panel, as after the pause button.
    void OnApplicationPause(bool paused) override;

    // Gameplay buttons.
    void Pause_btn();
    void Resume_btn();
    void Home_btn();
    void Restart_btn();
    void Next_btn();
    void ControlsActive();

    // Ends the level with success, once per play: later calls of the same play (a finish
    // walked into again, a task finishing late) pay, save and end nothing.
    void OnLevelComplete();
    // The level end of this play has started.
    bool LevelEnded() const { return levelEnded_; }

    // Mini-game panels.
    void DressSelectionPlayer(int index);
    void Quiz(int index);
    void ButtonredWrong(int iindex);
    void EnterCode(int index);
    void Clear();
    void submit();
    void FingerPrint();
    void CheckLevelComplete();

    template <class B>
    static void Describe(B& t) {
        using M = UIManager;
        t.field("Playeranim", &M::Playeranim);
        t.field("PausePanel", &M::PausePanel);
        t.field("CarsCanvas", &M::CarsCanvas);
        t.field("CompletePanel", &M::CompletePanel);
        t.field("ControllerPanel", &M::ControllerPanel);
        t.field("CarControllerPanel", &M::CarControllerPanel);
        t.field("QuizPanel", &M::QuizPanel);
        t.field("WelcomATM", &M::WelcomATM);
        t.field("ATMPassword", &M::ATMPassword);
        t.field("NotesPanel", &M::NotesPanel);
        t.field("CanteenPanel", &M::CanteenPanel);
        t.field("ObjectivePanel", &M::ObjectivePanel);
        t.field("DressSelection", &M::DressSelection);
        t.field("ObjectiveText", &M::ObjectiveText);
        t.field("TotleScore", &M::TotleScore);
        t.field("LevelScore", &M::LevelScore);
        t.field("InteractBtn", &M::InteractBtn);
        t.field("render", &M::render);
        t.field("particals", &M::particals);
        t.field("Dresses", &M::Dresses);
        t.field("Next", &M::Next);
        t.field("ButtonsTexts", &M::ButtonsTexts);
        t.field("ButtonRed", &M::ButtonRed);
        t.field("QuizText", &M::QuizText);
        t.field("NotesImg", &M::NotesImg);
        t.field("ATMCode", &M::ATMCode);
        t.field("Handgesture", &M::Handgesture);
        t.field("Fingerprnt", &M::Fingerprnt);
        t.method("Pause_btn", &M::Pause_btn);
        t.method("Resume_btn", &M::Resume_btn);
        t.method("Home_btn", &M::Home_btn);
        t.method("Restart_btn", &M::Restart_btn);
        t.method("Next_btn", &M::Next_btn);
        t.method("ControlsActive", &M::ControlsActive);
        t.method("OnLevelComplete", &M::OnLevelComplete);
        t.method("DressSelectionPlayer", &M::DressSelectionPlayer);
        t.method("Quiz", &M::Quiz);
        t.method("ButtonredWrong", &M::ButtonredWrong);
        t.method("EnterCode", &M::EnterCode);
        t.method("Clear", &M::Clear);
        t.method("submit", &M::submit);
        t.method("FingerPrint", &M::FingerPrint);
        t.method("CheckLevelComplete", &M::CheckLevelComplete);
    }

private:
    bw::Routine LevelEnd(int reward);
    void ShowHint(int index);

    bool levelEnded_ = false;
};
