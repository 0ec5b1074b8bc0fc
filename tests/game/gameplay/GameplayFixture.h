/*
 * Builds a whole gameplay scene in code and gives tests the handles to drive and inspect it. A
 * test first sets `levels`, `teachers` and `content`, then calls Play, which stores the choices in
 * the game manager and opens the scene. Opening it runs Build, which reads those settings and
 * points `gh`, `ui`, `detector` and `playerAnim` at the new objects. The remaining helpers look
 * objects up by path, feed the detector or read the trace, so they need a Play first.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/anim/TimelinePlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/view/SkinnedMeshRenderer.h"
#include "game/GameplayHandler.h"
#include "game/LevelInt.h"
#include "game/MenuFixture.h"
#include "game/UIManager.h"
#include "monetization/GameAnalyticsManager.h"
#include "tasks/Detector.h"

namespace gameplaytest {

// A level script that writes every checkpoint it is handed to the log ("checkpoint 2").
struct CheckpointLog : bw::Component, LevelInt {
    // Nothing here ends the level, so the play goes on and a test can look for a second
    // checkpoint, or for its absence.
    void CheckPoint(int checkpoint) override {
        bw::Log::Info("checkpoint " + std::to_string(checkpoint));
    }
};

// One level of the fixture's only mode.
struct LevelSetup {
    // Registered component type on the level's root, "CheckpointLog", or empty for none.
    std::string script = "Level1";
    // 3 gives F0 to F2 under Trail, and 0 leaves the level's footprint list empty.
    int footprints = 3;
    float cutscene = 0.0f;  // seconds; 0: no cut-scene
    int reward = 100;
    std::string objective = "Take your bag to class";
};

// A small gameplay scene on the menu fixture's long-lived managers: the gameplay screen with
// every panel the UI manager refers to, a teacher with five bodies, a hand and a reach
// (detector), one mode whose levels are described by `levels`, and a hook for test content.
//
// Paths: /Canvas/<Panel>, /Player/Teacher<N>, /Player/Hand, /Player/Reach, /Modes/Mode0,
// /Level<N> with Spawn, Tasks, Trail/F<k>, Finish and Cutscene.
struct GameplayFixture : gametest::MenuFixture {
    // Read on every Build, so a change takes effect at the next Play. The position in the vector
    // is the N of /Level<N>.
    std::vector<LevelSetup> levels{LevelSetup{}};
    // Choosing a teacher at or above this count tests a missing body, such as teacher 4 with only
    // 2 built.
    int teachers = 5;
    // Adds test content to the scene being built (under /Level<N>/Tasks, for instance).
    std::function<void(bw::Scene&)> content;

    // Null until the first Play. Build assigns these four again for each scene, so a copy taken
    // before another Play still refers to the earlier scene's objects.
    GameplayHandler* gh = nullptr;
    UIManager* ui = nullptr;
    Detector* detector = nullptr;
    bw::AnimationController* playerAnim = nullptr;

    // The base set-up runs first because the engine used below comes from it. The scene is only
    // registered here, and no level exists until Play.
    void SetUp() override {
        MenuFixture::SetUp();
        auto* analytics = engine.CreateObject("Analytics");
        analytics->AddComponent<GameAnalyticsPelto::GameAnalyticsManager>()->_GA = ga;
        // Runs one frame with the analytics manager already wired, before any gameplay scene
        // opens.
        engine.Frame(kFrame);
        Scene("Gameplay", [this](bw::Scene& s) { Build(s); });
    }

    // A null parent puts the object at the top of the scene, as for /Player and /Level<N>.
    bw::SceneObject* Hidden(bw::Scene& s, const std::string& name, bw::SceneObject* parent) {
        auto* o = s.CreateObject(name, parent);
        o->InitActive(false);
        return o;
    }
    // The image sits on the same object as the button, which lets tests read a button's colour
    // from its game object.
    bw::UIButton* Button(bw::Scene& s, const std::string& name, bw::SceneObject* parent,
                         bool active = true) {
        auto* o = s.CreateObject(name, parent);
        o->InitActive(active);
        o->AddComponent<bw::UIImage>();
        return o->AddComponent<bw::UIButton>();
    }

    // The two handlers come first because everything built afterwards is stored in their fields.
    void Build(bw::Scene& s) {
        auto* handlers = s.CreateObject("Handlers");
        gh = handlers->AddComponent<GameplayHandler>();
        ui = handlers->AddComponent<UIManager>();

        auto* canvas = s.CreateObject("Canvas");
        ui->PausePanel = Hidden(s, "PausePanel", canvas);
        ui->CarsCanvas = Hidden(s, "CarsCanvas", canvas);
        auto* complete = Hidden(s, "CompletePanel", canvas);
        ui->CompletePanel = complete;
        ui->TotleScore = s.CreateObject("TotleScore", complete)->AddComponent<bw::UIText>();
        ui->LevelScore = s.CreateObject("LevelScore", complete)->AddComponent<bw::UIText>();
        ui->Next = Button(s, "Next", complete)->gameObject();
        ui->ControllerPanel = Hidden(s, "ControllerPanel", canvas);
        ui->CarControllerPanel = Hidden(s, "CarControllerPanel", canvas);

        auto* quiz = Hidden(s, "QuizPanel", canvas);
        ui->QuizPanel = quiz;
        ui->QuizText = s.CreateObject("Question", quiz)->AddComponent<bw::UIText>();
        // Both lists share the answer's index: ButtonsTexts[2] is the label on ButtonRed[2]. Valid
        // indices are 0 to 3, so 4 is the first one out of range.
        for (int i = 0; i < 4; ++i) {
            auto* answer = Button(s, "Answer" + std::to_string(i), quiz);
            ui->ButtonsTexts.push_back(
                s.CreateObject("Label", answer->gameObject())->AddComponent<bw::UIText>());
            ui->ButtonRed.push_back(answer->gameObject());
        }
        Button(s, "Ok", quiz);

        ui->WelcomATM = Hidden(s, "WelcomATM", canvas);
        auto* atm = Hidden(s, "ATMPassword", canvas);
        ui->ATMPassword = atm;
        ui->ATMCode = s.CreateObject("Display", atm)->AddComponent<bw::UIText>();
        // One hint image per position, all hidden at first. After the digit 4 is typed, the keypad
        // test expects only Hand1 to show.
        for (int i = 0; i < 4; ++i)
            ui->Handgesture.push_back(
                Hidden(s, "Hand" + std::to_string(i), atm)->AddComponent<bw::UIImage>());
        ui->Fingerprnt = Hidden(s, "Fingerprint", atm)->AddComponent<bw::UIImage>();

        auto* notes = Hidden(s, "NotesPanel", canvas);
        ui->NotesPanel = notes;
        ui->NotesImg = s.CreateObject("NotesImg", notes)->AddComponent<bw::UIImage>();
        ui->NotesImg->type = bw::ImageType::Filled;
        ui->CanteenPanel = Hidden(s, "CanteenPanel", canvas);
        auto* objective = Hidden(s, "ObjectivePanel", canvas);
        ui->ObjectivePanel = objective;
        ui->ObjectiveText = s.CreateObject("ObjectiveText", objective)->AddComponent<bw::UIText>();
        ui->DressSelection = Hidden(s, "DressSelection", canvas);
        ui->InteractBtn = Button(s, "InteractBtn", canvas, false)->gameObject();
        ui->particals = Hidden(s, "Particles", canvas);
        // Dresses 0 to 2 exist, so 3 and -1 serve as missing choices.
        for (int i = 0; i < 3; ++i)
            ui->Dresses.push_back(bw::Sprite::Placeholder("dress" + std::to_string(i) + ".png"));

        auto* player = Hidden(s, "Player", nullptr);
        gh->Player = player;
        playerAnim = player->AddComponent<bw::AnimationController>();
        ui->Playeranim = playerAnim;
        // Model and body go in at the same index, so teacher t is Teachers[t] and render[t]. Four
        // material slots cover the highest slot the dress test expects, which is 3.
        for (int t = 0; t < teachers; ++t) {
            auto* model = Hidden(s, "Teacher" + std::to_string(t), player);
            auto* body = model->AddComponent<bw::SkinnedMeshRenderer>();
            body->materials.resize(4);
            ui->render.push_back(body);
            gh->Teachers.push_back({model});
        }
        auto* hand = s.CreateObject("Hand", player);
        hand->transform().setLocalPosition({0.3f, 1.0f, 0.2f});
        auto* reach = s.CreateObject("Reach", player);
        reach->AddComponent<bw::SphereCollider>()->isTrigger = true;
        detector = reach->AddComponent<Detector>();

        auto* modes = s.CreateObject("Modes");
        Modes mode;
        mode.ModeHandler = Hidden(s, "Mode0", modes);
        for (size_t n = 0; n < levels.size(); ++n) {
            const LevelSetup& setup = levels[n];
            Levels level;
            auto* root = Hidden(s, "Level" + std::to_string(n), nullptr);
            level.LevelHandler = root;
            // CheckpointLog is declared in this header and added directly, while other names go
            // through the registry. A name the registry cannot create fails the test, but the
            // build carries on. An empty name adds no script.
            if (setup.script == "CheckpointLog") {
                root->AddComponent<CheckpointLog>();
            } else if (!setup.script.empty()) {
                EXPECT_NE(bw::ComponentRegistry::Get().Create(*root, setup.script), nullptr);
            }
            auto* spawn = s.CreateObject("Spawn", root);
            // The position depends on the level: level 0 spawns at x = 2 and level 1 at x = 3.
            // With the 90 degree turn, a player left at the origin or facing the default way is
            // noticed.
            spawn->transform().setPosition({2.0f + n, 0.0f, 5.0f});
            spawn->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
            level.SpawnPoint = spawn;
            level.Tasks = Hidden(s, "Tasks", root);
            auto* trail = s.CreateObject("Trail", root);
            // Only the footprints are hidden, not Trail itself, and the list keeps them in the
            // order F0, F1, F2.
            for (int k = 0; k < setup.footprints; ++k)
                level.Footprints.push_back(
                    Hidden(s, std::string("F").append(std::to_string(k)), trail));
            auto* finish = s.CreateObject("Finish", root);
            finish->AddComponent<bw::BoxCollider>()->isTrigger = true;
            level.FinishPoint = finish;
            // At 0 no Cutscene object is made and Cutcame is left unset.
            if (setup.cutscene > 0.0f) {
                auto* cut = s.CreateObject("Cutscene", root);
                cut->AddComponent<bw::TimelinePlayer>()->duration = setup.cutscene;
                level.Cutcame = cut;
            }
            level.ObjectiveText = setup.objective;
            level.Reward = setup.reward;
            mode.GameLevels.push_back(std::move(level));
        }
        gh->GameModes.push_back(std::move(mode));
        // Runs last so that test content can find the finished levels and their scripts, for
        // instance to give Level6 its bag.
        if (content) content(s);
    }

    // Opens the gameplay scene on these choices and runs its first frame.
    void Play(int level, int mode = 0, int teacher = 0) {
        // The choices must be in place before Open, whose first frame already uses them. They are
        // not range-checked here, so tests can pass a level of -1 or a mode of 1.
        gm->ModeSelected = mode;
        gm->LevelSelected = level;
        gm->TeacherSelected = teacher;
        Open("Gameplay");
    }

    // A missing path fails the test without stopping it and returns null, so a caller that
    // dereferences the result needs the object to exist.
    bw::SceneObject* Obj(const std::string& path) const {
        bw::SceneObject* o = engine.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Reads the object's own flag and ignores its parents: Next counts as shown even while
    // CompletePanel is hidden.
    bool Shown(const std::string& path) const {
        bw::SceneObject* o = Obj(path);
        return o && o->activeSelf();
    }
    bw::UIButton& InteractButton() const { return *ui->InteractBtn->GetComponent<bw::UIButton>(); }
    bw::UIImage& InteractImage() const { return *ui->InteractBtn->GetComponent<bw::UIImage>(); }

    // An object the teacher can touch, with a collider for the detector to see.
    bw::SceneObject* Touchable(bw::Scene& s, const std::string& name, bw::SceneObject* parent) {
        auto* o = s.CreateObject(name, parent);
        o->AddComponent<bw::BoxCollider>()->isTrigger = true;
        return o;
    }
    // Calls the detector's handler directly, so nothing has to move or overlap. The object needs a
    // collider, which Touchable provides.
    void Enter(bw::SceneObject* o) { detector->OnTriggerEnter(*o->GetComponent<bw::Collider>()); }
    void Leave(bw::SceneObject* o) { detector->OnTriggerExit(*o->GetComponent<bw::Collider>()); }

    // Seconds from now until `path` shows (-1 if it does not within `limit`).
    double UntilShown(const std::string& path, double limit) {
        // StepUntil gives an engine time, so the start is subtracted: starting at 3.0 and shown at
        // 3.5 returns 0.5.
        double start = engine.time();
        double at = StepUntil([&] { return Shown(path); }, limit);
        return at < 0 ? -1.0 : at - start;
    }
    // Trace events of one kind whose member `key` contains `part`.
    static std::vector<nlohmann::ordered_json> Events(const std::string& ev, const char* key = "",
                                                      const std::string& part = "") {
        // With an empty `key` every event of the kind is returned. An event lacking the member is
        // treated as holding an empty string, which matches only an empty `part`. The member must
        // be a string, because value() throws on another type.
        std::vector<nlohmann::ordered_json> out;
        for (auto& e : bw::Trace::Captured(ev))
            if (!*key || e.value(key, std::string()).find(part) != std::string::npos)
                out.push_back(e);
        return out;
    }
};

}  // namespace gameplaytest
