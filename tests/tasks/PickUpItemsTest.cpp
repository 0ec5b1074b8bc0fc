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

TEST_F(PickUpItemsTest, EachItemActsOnItsOwnSchedule) {
    std::vector<Row> rows = {
        {"Bag",
         [](TaskFixture& f, bw::Scene& s) {
             auto* bag = f.Item<Bag>(s, "Bag");
             bag->Bagsprite = Icon("bag");
             bag->checkpoints = {f.Here(s), f.There(s)};
             bag->Footsteps = f.Trail(s);
             bag->BagObj = f.Carried(s);
             bag->hand = HandOf(s);
         },
         1.0,
         4.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "icon ui/bag.png"},
          {'A', 0, "InteractBtn on"},
          {'T', 0, "Look off"},
          {'T', 0, "InteractBtn off"},
          {'T', 0, "Player Picked"},
          {'T', 0, "Player Idle"},
          {'T', 0, "There on"},
          {'T', 0, "click"},
          {'T', 0.5, "S0 on"},
          {'T', 0.6, "ControllerPanel on"},
          {'T', 1.0, "S1 on"},
          {'T', 1.6, "Here off"}},
         'A'},
        // The keys give the controls back at the tap.
        {"Keys",
         [](TaskFixture& f, bw::Scene& s) {
             auto* keys = f.Item<Keys>(s, "Keys");
             keys->Key = Icon("keys");
             keys->checkpoints = {f.Here(s), f.There(s)};
             keys->Footsteps = f.Trail(s);
             keys->KeysObj = f.Carried(s);
             keys->hand = HandOf(s);
         },
         1.0,
         4.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "icon ui/keys.png"},
          {'A', 0, "InteractBtn on"},
          {'T', 0, "Look off"},
          {'T', 0, "InteractBtn off"},
          {'T', 0, "Player Picked"},
          {'T', 0, "Player Idle"},
          {'T', 0, "There on"},
          {'T', 0, "ControllerPanel on"},
          {'T', 0, "click"},
          {'T', 0.5, "S0 on"},
          {'T', 1.0, "S1 on"},
          {'T', 1.6, "Here off"}},
         'A'},
        // A badge whose next place is left empty: quiet, and nothing shown there.
        {"Badge",
         [](TaskFixture& f, bw::Scene& s) {
             auto* badge = f.Item<Badge>(s, "Badge");
             badge->Bange1 = Icon("badge");
             badge->checkpoints = {f.Here(s), nullptr};
             badge->Footsteps = f.Trail(s);
             badge->BangeObject = f.Carried(s);
             badge->hand = HandOf(s);
         },
         1.0,
         4.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "icon ui/badge.png"},
          {'A', 0, "InteractBtn on"},
          {'T', 0, "InteractBtn off"},
          {'T', 0, "Player Picked"},
          {'T', 0, "Player Idle"},
          {'T', 0.5, "S0 on"},
          {'T', 0.6, "ControllerPanel on"},
          {'T', 1.0, "S1 on"},
          {'T', 1.6, "Here off"}},
         'B'},
        {"Badge1",
         [](TaskFixture& f, bw::Scene& s) {
             auto* badge = f.Item<Badge1>(s, "Badge1");
             badge->Bange1 = Icon("badge");
             badge->BangeObject = f.Carried(s);
             badge->hand = HandOf(s);
         },
         1.0,
         3.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "icon ui/badge.png"},
          {'A', 0, "InteractBtn on"},
          {'T', 0, "InteractBtn off"},
          {'T', 0, "Player Picked"},
          {'T', 0, "Player Idle"},
          {'T', 0.6, "level complete"},
          {'T', 1.6, "CompletePanel on"}},
         'B'},
        {"Reader",
         [](TaskFixture& f, bw::Scene& s) {
             auto* reader = f.Item<Cutcamereading>(s, "Reader");
             reader->Bange1 = Icon("book");
             reader->BangeObject = f.Carried(s);
             reader->hand = HandOf(s);
             auto* scene = f.Hidden(s, "Reading", TasksOf(s));
             scene->AddComponent<bw::TimelinePlayer>()->duration = 2.0f;
             reader->cutcame = scene;
         },
         1.0,
         5.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "icon ui/book.png"},
          {'A', 0, "InteractBtn on"},
          {'T', 0, "InteractBtn off"},
          {'T', 0, "Player Picked"},
          {'T', 0, "Player Idle"},
          {'T', 0.6, "Player off"},
          {'T', 0.6, "Look off"},
          {'T', 0.6, "Reading on"},
          {'T', 2.6, "level complete"},
          {'T', 3.6, "CompletePanel on"}},
         'B'},
        {"Desk",
         [](TaskFixture& f, bw::Scene& s) {
             auto* desk = f.Item<bagondesk>(s, "Desk");
             desk->Bag = Icon("desk");
             desk->KeysObj = f.Carried(s);
             desk->hand = HandOf(s);
         },
         1.0,
         3.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "icon ui/desk.png"},
          {'A', 0, "InteractBtn on"},
          {'T', 0, "InteractBtn off"},
          {'T', 1.0, "checkpoint 1"},
          {'T', 1.0, "Desk off"}},
         'A'},
        {"Burger",
         [](TaskFixture& f, bw::Scene& s) {
             auto* burger = f.Item<Burger>(s, "Burger");
             burger->Burger1 = Icon("burger");
             burger->BurgerObj = f.Carried(s);
             burger->hand = HandOf(s);
         },
         1.0,
         2.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "icon ui/burger.png"},
          {'A', 0, "InteractBtn on"},
          {'T', 0, "Player Picked"},
          {'T', 0, "Player Idle"},
          {'T', 0, "InteractBtn off"},
          {'T', 0, "checkpoint 1"}},
         'C'},
        // The cupboard counts on approach, before anything is tapped.
        {"Cupboard",
         [](TaskFixture& f, bw::Scene& s) {
             auto* cupboard = f.Item<Cubourd>(s, "Cupboard");
             cupboard->Dress = Icon("dress");
             cupboard->checkpoints = f.Here(s);
             cupboard->Footsteps = f.Trail(s);
             s.Find("/Level0/Finish")->InitActive(false);
         },
         1.0,
         4.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "checkpoint 1"},
          {'A', 0, "icon ui/dress.png"},
          {'A', 0, "InteractBtn on"},
          {'T', 0, "click"},
          {'T', 0, "Finish on"},
          {'T', 0, "DressSelection on"},
          {'T', 0, "InteractBtn off"},
          {'T', 0, "HereSign off"},
          {'T', 0.5, "S0 on"},
          {'T', 1.0, "S1 on"},
          {'T', 1.6, "Here off"}},
         'A'},
        // The office acts on approach alone; its speech lasts longer on the level with index
        // 11.
        {"Office",
         [](TaskFixture& f, bw::Scene& s) {
             auto* admin = f.Item<Admin>(s, "Office");
             admin->checkpoints = {f.Here(s), f.There(s)};
             admin->Dialouge = f.Hidden(s, "Speech", TasksOf(s));
             admin->Footsteps = f.Trail(s);
         },
         -1.0,
         16.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "HereSign off"},
          {'A', 0, "Speech on"},
          {'A', 13.0, "ControllerPanel on"},
          {'A', 13.0, "There on"},
          {'A', 13.5, "S0 on"},
          {'A', 14.0, "S1 on"},
          {'A', 14.6, "Here off"}},
         'A'},
        {"Office",
         [](TaskFixture& f, bw::Scene& s) {
             auto* admin = f.Item<Admin>(s, "Office", 11);
             admin->checkpoints = {f.Here(s, 11), f.There(s, 11)};
             admin->Dialouge = f.Hidden(s, "Speech", TasksOf(s, 11));
             admin->Footsteps = f.Trail(s, 11);
         },
         -1.0,
         18.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "HereSign off"},
          {'A', 0, "Speech on"},
          {'A', 15.0, "ControllerPanel on"},
          {'A', 15.0, "There on"},
          {'A', 15.5, "S0 on"},
          {'A', 16.0, "S1 on"},
          {'A', 16.6, "Here off"}},
         'A',
         11},
        // The speech closes after 5 s and the teacher may walk on.
        {"Bully",
         [](TaskFixture& f, bw::Scene& s) {
             f.Item<Agresive>(s, "Bully")->Dialouge = f.Hidden(s, "Speech", TasksOf(s));
         },
         -1.0,
         7.0,
         {{'A', 0, "ControllerPanel off"},
          {'A', 0, "Speech on"},
          {'A', 5.0, "Speech off"},
          {'A', 5.0, "ControllerPanel on"}},
         'C'},
    };
    RunRows(rows);
}

}  // namespace
