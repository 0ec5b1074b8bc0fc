// The tasks that play out a short scene on a fixed schedule.
#include <gtest/gtest.h>

#include "engine/anim/AnimationController.h"
#include "tasks/ATM.h"
#include "tasks/Canteen.h"
#include "tasks/Excercise.h"
#include "tasks/Fridge.h"
#include "tasks/Notes.h"
#include "tasks/TaskFixture.h"
#include "world/AI1.h"

using tasktest::TaskFixture;
using Row = TaskFixture::Row;
using TimedTasksTest = TaskFixture;

namespace {

std::function<void(TaskFixture&, bw::Scene&)> ExerciseWith(int students) {
    return [students](TaskFixture& f, bw::Scene& s) {
        auto* exercise = f.Item<Excercise>(s, "Exercise");
        exercise->Excer = TaskFixture::Icon("exercise");
        exercise->Dialouge = f.Hidden(s, "Speech", TaskFixture::TasksOf(s));
        for (int i = 0; i < students; ++i)
            exercise->Stuident.push_back(
                s.CreateObject("Stu" + std::to_string(i), TaskFixture::TasksOf(s))
                    ->AddComponent<bw::AnimationController>());
    };
}

TEST_F(TimedTasksTest, EachTaskKeepsItsSchedule) {
    std::vector<Row> rows = {
        {"Exercise",
         ExerciseWith(3),
         11.0,
         29.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "Speech on"},
          {'A', 10, "icon ui/exercise.png"},
          {'A', 10, "InteractBtn on"},
          {'T', 0, "InteractBtn off"},
          {'T', 0, "Stu0 Air"},
          {'T', 0, "Stu1 Air"},
          {'T', 0, "Stu2 Air"},
          {'T', 3, "Stu0 Swing"},
          {'T', 3, "Stu1 Swing"},
          {'T', 3, "Stu2 Swing"},
          {'T', 6, "Stu0 Cycle"},
          {'T', 6, "Stu1 Cycle"},
          {'T', 6, "Stu2 Cycle"},
          {'T', 16, "level complete"},
          {'T', 17, "CompletePanel on"}},
         'C'},
        // Without students the steps still run on time.
        {"Exercise",
         ExerciseWith(0),
         11.0,
         29.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "Speech on"},
          {'A', 10, "icon ui/exercise.png"},
          {'A', 10, "InteractBtn on"},
          {'T', 0, "InteractBtn off"},
          {'T', 16, "level complete"},
          {'T', 17, "CompletePanel on"}},
         'C'},
        // The food is offered 17 s after the approach, not before.
        {"Canteen",
         [](TaskFixture& f, bw::Scene& s) {
             auto* canteen = f.Item<Canteen>(s, "Canteen");
             canteen->Dialouge = f.Hidden(s, "Speech", TasksOf(s));
             canteen->Burger = Icon("food");
             canteen->BurgerObj = f.Carried(s);
             canteen->BurgerObj->InitActive(false);
             canteen->hand = HandOf(s);
             canteen->Finish = f.Hidden(s, "Done", TasksOf(s));
         },
         18.0,
         19.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "Speech on"},
          {'A', 12, "CanteenPanel on"},
          {'A', 17, "CanteenPanel off"},
          {'A', 17, "icon ui/food.png"},
          {'A', 17, "Carried on"},
          {'A', 17, "InteractBtn on"},
          {'T', 0, "Player Picked"},
          {'T', 0, "Player Idle"},
          {'T', 0, "InteractBtn off"},
          {'T', 0, "Done on"},
          {'T', 0, "Canteen off"},
          {'T', 0, "ControllerPanel on"}},
         'C'},
        {"Fridge",
         [](TaskFixture& f, bw::Scene& s) {
             auto* fridge = f.Item<Fridge>(s, "Fridge");
             fridge->Frig = Icon("fridge");
             fridge->frigeDoor = s.CreateObject("Door", TasksOf(s));
             fridge->Sandwich = f.Carried(s, "Sandwich");
             fridge->hand = HandOf(s);
         },
         1.0,
         3.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "icon ui/fridge.png"},
          {'A', 0, "InteractBtn on"},
          {'T', 0, "click"},
          {'T', 0, "InteractBtn off"},
          {'T', 0.5, "Player Picked"},
          {'T', 0.5, "Player Idle"},
          {'T', 1.6, "checkpoint 1"}},
         'A',
         0,
         [](TaskFixture& f) {
             // The door swings to -90; the sandwich comes to the hand without joining it.
             EXPECT_NEAR(f.Obj("/Level0/Tasks/Door")->transform().eulerAngles().y, 270.0f, 0.01f);
             bw::SceneObject* sandwich = f.Obj("/Level0/Tasks/Sandwich");
             EXPECT_NE(sandwich->parent(), f.Obj("/Player/Hand"));
             EXPECT_LT(glm::distance(sandwich->transform().position(),
                                     f.Obj("/Player/Hand")->transform().position()),
                       1e-4f);
         }},
        // The notes count on approach; 5.5 s after the tap the controls come back in the
        // frame the whole trail appears, and the walking student is sent off.
        {"Notes",
         [](TaskFixture& f, bw::Scene& s) {
             auto* notes = f.Item<Notes>(s, "Notes");
             notes->Notess = Icon("notes");
             notes->Notesdaata = f.Carried(s);
             notes->checkpoints = f.Here(s);
             notes->Footsteps = f.Trail(s);
             notes->hand = HandOf(s);
             s.CreateObject("Walker", TasksOf(s))->AddComponent<AI1>();
         },
         1.0,
         8.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "checkpoint 1"},
          {'A', 0, "icon ui/notes.png"},
          {'A', 0, "InteractBtn on"},
          {'T', 0, "InteractBtn off"},
          {'T', 0.6, "Player Picked"},
          {'T', 0.6, "Player Idle"},
          {'T', 1.5, "NotesPanel on"},
          {'T', 5.5, "NotesPanel off"},
          {'T', 5.5, "ControllerPanel on"},
          {'T', 5.5, "S0 on"},
          {'T', 5.5, "S1 on"},
          {'T', 5.6, "Here off"}},
         'A',
         0,
         [](TaskFixture& f) {
             EXPECT_FLOAT_EQ(f.ui->NotesImg->fillAmount(), 1.0f);
             EXPECT_TRUE(AI1::instance->Active);
         }},
        {"ATM",
         [](TaskFixture& f, bw::Scene& s) { f.Item<ATM>(s, "ATM"); },
         -1.0,
         6.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "WelcomATM on"},
          {'A', 5, "WelcomATM off"},
          {'A', 5, "ATMPassword on"}},
         'C'},
    };
    RunRows(rows);
}

// The notes panel fills over 3 s from where the scene left it.
TEST_F(TimedTasksTest, TheNotesPictureFillsInOverThreeSeconds) {
    content = [this](bw::Scene& s) {
        auto* notes = Item<Notes>(s, "Notes");
        notes->Notess = Icon("notes");
        notes->Notesdaata = Carried(s);
        notes->checkpoints = Here(s);
        notes->hand = HandOf(s);
        s.CreateObject("Walker", TasksOf(s))->AddComponent<AI1>();
    };
    levels = {gameplaytest::LevelSetup{.script = "CheckpointLog"}};
    Play(0);
    ui->NotesImg->SetFillAmount(0.0f);
    Enter(Obj("/Level0/Tasks/Notes"));
    InteractButton().Click();
    Step(1.5);
    EXPECT_FLOAT_EQ(ui->NotesImg->fillAmount(), 0.0f);
    Step(1.5);
    float half = ui->NotesImg->fillAmount();
    EXPECT_GT(half, 0.5f);  // the default ease: fast first
    EXPECT_LT(half, 1.0f);
    Step(1.5);
    EXPECT_FLOAT_EQ(ui->NotesImg->fillAmount(), 1.0f);
}

}  // namespace
