// The pick-up family: what each approach, tap, later step and leave does, and when.
#include <gtest/gtest.h>

#include "engine/anim/TimelinePlayer.h"
#include "tasks/Admin.h"
#include "tasks/Agresive.h"
#include "tasks/Badge.h"
#include "tasks/Badge1.h"
#include "tasks/Bag.h"
#include "tasks/Burger.h"
#include "tasks/Cubourd.h"
#include "tasks/Cutcamereading.h"
#include "tasks/Keys.h"
#include "tasks/TaskFixture.h"
#include "tasks/bagondesk.h"

using tasktest::TaskFixture;

namespace {

using Row = TaskFixture::Row;
using PickUpItemsTest = TaskFixture;

// The office acts on approach alone: the speech keeps the teacher `speech` s, then the
// controls come back and the trail leads on.
Row Office(int level, double speech) {
    // The builder runs after this function has returned, so it captures `level` by value. With no
    // tap (-1.0) the moments count from the approach, and the run lasts until past the last trail
    // step: a speech of 13 s brings the controls back at 13.00, S0 at 13.50, S1 at 14.00, hides
    // Here at 14.60, and the run stops at 16.
    return {"Office",
            [level](TaskFixture& f, bw::Scene& s) {
                auto* admin = f.Item<Admin>(s, "Office", level);
                admin->checkpoints = {f.Here(s, level), f.There(s, level)};
                admin->Dialouge = f.Hidden(s, "Speech", TaskFixture::TasksOf(s, level));
                admin->Footsteps = f.Trail(s, level);
            },
            -1.0,
            speech + 3.0,
            TaskFixture::Join({TaskFixture::Approach(),
                               {{'A', 0, "HereSign off"},
                                {'A', 0, "Speech on"},
                                {'A', speech, "ControllerPanel on"},
                                {'A', speech, "There on"}},
                               TaskFixture::TrailOut('A', speech)}),
            'A',
            level};
}

// Timelines are compared whole and in order, so a missing, extra or swapped moment fails its row,
// even among moments of the same instant. 'T' times count from the tap: the bag is tapped at 1.0,
// so its controls at 'T' 0.6 are expected as "1.60 ControllerPanel on".
TEST_F(PickUpItemsTest, EachItemActsOnItsOwnSchedule) {
    std::vector<Row> rows = {
        {"Bag",
         [](TaskFixture& f, bw::Scene& s) {
             // HandItem sets these two members to the icon and to a "Carried" object; RunRows then
             // requires that object to have left Tasks by the end of the run.
             auto* bag = f.HandItem<Bag>(s, "Bag", &Bag::Bagsprite, "bag", &Bag::BagObj);
             bag->checkpoints = {f.Here(s), f.There(s)};
             bag->Footsteps = f.Trail(s);
         },
         1.0, 4.0,
         Join({Approach(),
               Offered("bag"),
               {{'T', 0, "Look off"}},
               PickedUp(),
               {{'T', 0, "There on"},
                {'T', 0, "click"},
                {'T', 0.5, "S0 on"},
                {'T', 0.6, "ControllerPanel on"},
                {'T', 1.0, "S1 on"},
                {'T', 1.6, "Here off"}}}),
         'A'},
        // The keys give the controls back at the tap.
        {"Keys",
         [](TaskFixture& f, bw::Scene& s) {
             auto* keys = f.HandItem<Keys>(s, "Keys", &Keys::Key, "keys", &Keys::KeysObj);
             keys->checkpoints = {f.Here(s), f.There(s)};
             keys->Footsteps = f.Trail(s);
         },
         1.0, 4.0,
         Join({Approach(),
               Offered("keys"),
               {{'T', 0, "Look off"}},
               PickedUp(),
               {{'T', 0, "There on"}, {'T', 0, "ControllerPanel on"}, {'T', 0, "click"}},
               TrailOut('T', 0)}),
         'A'},
        // A badge whose next place is left empty: quiet, and nothing shown there.
        {"Badge",
         [](TaskFixture& f, bw::Scene& s) {
             auto* badge =
                 f.HandItem<Badge>(s, "Badge", &Badge::Bange1, "badge", &Badge::BangeObject);
             // The trail and Here still keep the bag's times; the empty second place just leaves
             // "There on" out of the timeline, and RunRows checks that no error line was logged.
             badge->checkpoints = {f.Here(s), nullptr};
             badge->Footsteps = f.Trail(s);
         },
         1.0, 4.0,
         Join({Approach(),
               Offered("badge"),
               PickedUp(),
               {{'T', 0.5, "S0 on"},
                {'T', 0.6, "ControllerPanel on"},
                {'T', 1.0, "S1 on"},
                {'T', 1.6, "Here off"}}}),
         'B'},
        {"Badge1",
         [](TaskFixture& f, bw::Scene& s) {
             // No checkpoints or trail are wired, since this badge ends the level instead: won at
             // 1.60, with the panel at 2.60, inside the 3 s run.
             f.HandItem<Badge1>(s, "Badge1", &Badge1::Bange1, "badge", &Badge1::BangeObject);
         },
         1.0, 3.0,
         Join({Approach(),
               Offered("badge"),
               PickedUp(),
               {{'T', 0.6, "level complete"}, {'T', 1.6, "CompletePanel on"}}}),
         'B'},
        {"Reader",
         [](TaskFixture& f, bw::Scene& s) {
             auto* reader = f.HandItem<Cutcamereading>(s, "Reader", &Cutcamereading::Bange1, "book",
                                                       &Cutcamereading::BangeObject);
             auto* scene = f.Hidden(s, "Reading", TasksOf(s));
             // This duration sets the moment of the win: the scene opens 0.6 s after the tap, so
             // 0.6 + 2.0 gives 'T' 2.6, and the panel follows at 3.6. Changing it shifts both
             // moments, and `until` has to stay beyond the panel's 4.6 s after the approach.
             scene->AddComponent<bw::TimelinePlayer>()->duration = 2.0f;
             reader->cutcame = scene;
         },
         1.0, 5.0,
         Join({Approach(),
               Offered("book"),
               PickedUp(),
               {{'T', 0.6, "Player off"},
                {'T', 0.6, "Look off"},
                {'T', 0.6, "Reading on"},
                {'T', 2.6, "level complete"},
                {'T', 3.6, "CompletePanel on"}}}),
         'B'},
        {"Desk",
         [](TaskFixture& f, bw::Scene& s) {
             f.HandItem<bagondesk>(s, "Desk", &bagondesk::Bag, "desk", &bagondesk::KeysObj);
         },
         1.0, 3.0,
         Join({Approach(),
               Offered("desk"),
               {{'T', 0, "InteractBtn off"}, {'T', 1.0, "checkpoint 1"}, {'T', 1.0, "Desk off"}}}),
         'A'},
        {"Burger",
         [](TaskFixture& f, bw::Scene& s) {
             // PickedUp() doesn't fit this row: here the button goes after the teacher's two
             // moves, and Expected keeps the order it is given.
             f.HandItem<Burger>(s, "Burger", &Burger::Burger1, "burger", &Burger::BurgerObj);
         },
         1.0, 2.0,
         Join({Approach(),
               Offered("burger"),
               {{'T', 0, "Player Picked"},
                {'T', 0, "Player Idle"},
                {'T', 0, "InteractBtn off"},
                {'T', 0, "checkpoint 1"}}}),
         'C'},
        // The cupboard counts on approach, before anything is tapped.
        {"Cupboard",
         [](TaskFixture& f, bw::Scene& s) {
             auto* cupboard = f.Item<Cubourd>(s, "Cupboard");
             cupboard->Dress = Icon("dress");
             cupboard->checkpoints = f.Here(s);
             cupboard->Footsteps = f.Trail(s);
             // Finish comes with the level, so it is hidden here to let the tap's "Finish on" show
             // up. The path names Level0, which ties the row to that level.
             s.Find("/Level0/Finish")->InitActive(false);
         },
         1.0, 4.0,
         Join({Approach(),
               {{'A', 0, "checkpoint 1"}},
               Offered("dress"),
               {{'T', 0, "click"},
                {'T', 0, "Finish on"},
                {'T', 0, "DressSelection on"},
                {'T', 0, "InteractBtn off"},
                {'T', 0, "HereSign off"}},
               TrailOut('T', 0)}),
         'A'},
        // Its speech lasts longer on the level with index 11.
        Office(0, 13.0),
        Office(11, 15.0),
        // The speech closes after 5 s and the teacher may walk on.
        {"Bully",
         [](TaskFixture& f, bw::Scene& s) {
             // No button is offered in this row. LeaveKind adds a listener of its own and shows
             // the button when it finds no listener, so 'C' means that both survived walking away.
             f.Item<Agresive>(s, "Bully")->Dialouge = f.Hidden(s, "Speech", TasksOf(s));
         },
         -1.0, 7.0,
         Join(
             {Approach(),
              {{'A', 0, "Speech on"}, {'A', 5.0, "Speech off"}, {'A', 5.0, "ControllerPanel on"}}}),
         'C'},
    };
    // Each row is played twice, once for its timeline and once more for walking away, so a builder
    // must be able to run again on a new scene.
    RunRows(rows);
}

}  // namespace
