// The tasks that play out a short scene on a fixed schedule.
#include <gtest/gtest.h>

#include <string>
#include <utility>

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

// The exercise with `students` students: after the 10 s speech the teacher starts it, every
// student does each move in turn, and the level is won 16 s after the tap.
Row Exercise(int students) {
    // The tap comes at 11 s, 1 s after the button is offered, so the win at 'T' 16 falls at 27 s,
    // the panel at 28 s, and the run ends at 29 s.
    Row row{"Exercise",
            [students](TaskFixture& f, bw::Scene& s) {
                auto* exercise = f.Item<Excercise>(s, "Exercise");
                exercise->Excer = TaskFixture::Icon("exercise");
                exercise->Dialouge = f.Hidden(s, "Speech", TaskFixture::TasksOf(s));
                for (int i = 0; i < students; ++i)
                    exercise->Stuident.push_back(
                        s.CreateObject("Stu" + std::to_string(i), TaskFixture::TasksOf(s))
                            ->AddComponent<bw::AnimationController>());
            },
            11.0,
            29.0,
            TaskFixture::Join({TaskFixture::Approach(),
                               {{'A', 0, "Speech on"}},
                               TaskFixture::Offered("exercise", 10),
                               {{'T', 0, "InteractBtn off"}}}),
            'C'};
    const std::pair<double, const char*> moves[] = {{0, "Air"}, {3, "Swing"}, {6, "Cycle"}};
    // Moves go in the outer loop and students in the inner one because Expected doesn't sort:
    // moments must be added in time order. Three students give nine lines, from "11.00 Stu0 Air"
    // and "11.00 Stu1 Air" to "17.00 Stu2 Cycle"; with none, only the closing two are added.
    for (const auto& [at, move] : moves)
        for (int i = 0; i < students; ++i)
            row.timeline.push_back({'T', at, "Stu" + std::to_string(i) + " " + move});
    row.timeline.push_back({'T', 16, "level complete"});
    row.timeline.push_back({'T', 17, "CompletePanel on"});
    return row;
}

TEST_F(TimedTasksTest, EachTaskKeepsItsSchedule) {
    std::vector<Row> rows = {
        Exercise(3),
        // Without students the steps still run on time.
        Exercise(0),
        // The food is offered 17 s after the approach, not before.
        {"Canteen",
         [](TaskFixture& f, bw::Scene& s) {
             // The timeline below spells out the offer and the pick-up because their order differs
             // from Offered and PickedUp: "Carried on" falls between the icon and the button, and
             // the teacher moves before the button goes.
             auto* canteen =
                 f.HandItem<Canteen>(s, "Canteen", &Canteen::Burger, "food", &Canteen::BurgerObj);
             // HandItem has to come first, as it fills BurgerObj. The food starts hidden so that
             // its "Carried on" at 17 s can be seen.
             canteen->BurgerObj->InitActive(false);
             canteen->Dialouge = f.Hidden(s, "Speech", TasksOf(s));
             canteen->Finish = f.Hidden(s, "Done", TasksOf(s));
         },
         18.0, 19.0,
         Join({Approach(),
               {{'A', 0, "Speech on"},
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
                {'T', 0, "ControllerPanel on"}}}),
         'C'},
        {"Fridge",
         [](TaskFixture& f, bw::Scene& s) {
             auto* fridge = f.Item<Fridge>(s, "Fridge");
             fridge->Frig = Icon("fridge");
             fridge->frigeDoor = s.CreateObject("Door", TasksOf(s));
             // Named "Sandwich" because RunRows fails any row that leaves a "Carried" object under
             // Tasks, and this one stays there.
             fridge->Sandwich = f.Carried(s, "Sandwich");
             fridge->hand = HandOf(s);
         },
         1.0, 3.0,
         Join({Approach(),
               Offered("fridge"),
               {{'T', 0, "click"},
                {'T', 0, "InteractBtn off"},
                {'T', 0.5, "Player Picked"},
                {'T', 0.5, "Player Idle"},
                {'T', 1.6, "checkpoint 1"}}}),
         'A', 0,
         [](TaskFixture& f) {
             // The door swings to -90; the sandwich comes to the hand without joining it.
             EXPECT_NEAR(f.Obj("/Level0/Tasks/Door")->transform().eulerAngles().y, 270.0f, 0.01f);
             // Finding it at its old path already shows that it kept its place in the tree, so the
             // check that follows compares the two objects' positions instead of expecting a local
             // origin.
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
             auto* notes =
                 f.HandItem<Notes>(s, "Notes", &Notes::Notess, "notes", &Notes::Notesdaata);
             notes->checkpoints = f.Here(s);
             notes->Footsteps = f.Trail(s);
             // The end check reads AI1::instance, so the scene needs an AI1 object for the notes
             // to send off.
             s.CreateObject("Walker", TasksOf(s))->AddComponent<AI1>();
         },
         1.0, 8.0,
         Join({Approach(),
               {{'A', 0, "checkpoint 1"}},
               Offered("notes"),
               {{'T', 0, "InteractBtn off"},
                {'T', 0.6, "Player Picked"},
                {'T', 0.6, "Player Idle"},
                {'T', 1.5, "NotesPanel on"},
                {'T', 5.5, "NotesPanel off"},
                {'T', 5.5, "ControllerPanel on"},
                {'T', 5.5, "S0 on"},
                {'T', 5.5, "S1 on"},
                {'T', 5.6, "Here off"}}}),
         'A', 0,
         [](TaskFixture& f) {
             // The fill starts as the panel opens at 'T' 1.5 and takes 3 s, so it is complete at
             // 4.5, one second before the panel closes.
             EXPECT_FLOAT_EQ(f.ui->NotesImg->fillAmount(), 1.0f);
             EXPECT_TRUE(AI1::instance->Active);
         }},
        {"ATM", [](TaskFixture& f, bw::Scene& s) { f.Item<ATM>(s, "ATM"); }, -1.0, 6.0,
         Join({Approach(),
               {{'A', 0, "WelcomATM on"}, {'A', 5, "WelcomATM off"}, {'A', 5, "ATMPassword on"}}}),
         'C'},
    };
    // Each run goes on past its row's last expected moment, so a stray event shortly after it is
    // caught too. `after` reads the end of that run, before LeaveKind plays the level again.
    RunRows(rows);
}

// The notes panel fills over 3 s from where the scene left it.
TEST_F(TimedTasksTest, TheNotesPictureFillsInOverThreeSeconds) {
    // RunRows isn't used here, so the level is wired by hand; `content` and `levels` must both be
    // set before Play.
    content = [this](bw::Scene& s) {
        auto* notes = HandItem<Notes>(s, "Notes", &Notes::Notess, "notes", &Notes::Notesdaata);
        notes->checkpoints = Here(s);
        s.CreateObject("Walker", TasksOf(s))->AddComponent<AI1>();
    };
    levels = {gameplaytest::LevelSetup{.script = "CheckpointLog"}};
    Play(0);
    // Set after Play, so that the fill starts from a known 0 and the halfway bounds below hold.
    ui->NotesImg->SetFillAmount(0.0f);
    Enter(Obj("/Level0/Tasks/Notes"));
    InteractButton().Click();
    Step(1.5);
    // The panel opens at just this moment, and the fill hasn't moved yet.
    EXPECT_FLOAT_EQ(ui->NotesImg->fillAmount(), 0.0f);
    Step(1.5);
    float half = ui->NotesImg->fillAmount();
    // At 3.0 s after the tap, half of the fill's 3 s have passed. An even fill would stand at 0.5
    // here, so a higher value shows the quick start.
    EXPECT_GT(half, 0.5f);  // the default ease: fast first
    EXPECT_LT(half, 1.0f);
    Step(1.5);
    EXPECT_FLOAT_EQ(ui->NotesImg->fillAmount(), 1.0f);
}

}  // namespace
