// The gameplay scene as shipped: it loads, every level record is complete, each level carries
// the script and the tasks of its place in the day, the five teachers can be dressed, and every
// place a level points to can be walked to.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/TimelinePlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Sprite.h"
#include "engine/view/SkinnedMeshRenderer.h"
#include "game/GameplayHandler.h"
#include "game/Level4.h"
#include "game/LevelInt.h"
#include "game/UIManager.h"
#include "tasks/Badge.h"
#include "tasks/Detector.h"
#include "tasks/Iclickable.h"
#include "tasks/QiuzChecpoint.h"

namespace {

// SetUp stops unless the scene has exactly this many levels, so loops up to it stay inside
// GameLevels. The tables below are sized by it too.
constexpr int kLevels = 15;

// Every object at or below `root`, hidden ones too.
std::vector<bw::SceneObject*> Subtree(bw::SceneObject* root) {
    // Walks depth first with its own stack, so the last child comes out before the first; callers
    // must not rely on scene order. `root` must not be null. The pointers are borrowed from the
    // scene and own nothing.
    std::vector<bw::SceneObject*> out, stack{root};
    while (!stack.empty()) {
        bw::SceneObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        for (const auto& c : o->children())
            stack.push_back(c.get());
    }
    return out;
}

// The climb starts at `o` itself, so an object counts as below itself; a null `o` gives false.
bool IsBelow(const bw::SceneObject* o, const bw::SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Looks at the object's own components only: a trigger on a child doesn't count.
bool HasTrigger(const bw::SceneObject* o) {
    for (const auto& c : o->components())
        if (auto* col = dynamic_cast<const bw::Collider*>(c.get()); col && col->isTrigger)
            return true;
    return false;
}

class GameplaySceneTest : public ::testing::Test {
protected:
    bw::Engine engine;
    // Borrowed pointers, set by SetUp once the scene has loaded; each test gets its own engine and
    // scene.
    GameplayHandler* gh = nullptr;
    UIManager* ui = nullptr;

    void SetUp() override {
        bw::Log::SetEcho(false);
        // Must come before the load: the test for error lines reads the recent log and should find
        // this load's lines, not those of an earlier test.
        bw::Log::ClearRecent();
        bw::SceneLoader::Install(engine);
        std::string error;
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use `gh`,
        // `ui` and the level records without checking them again.
        ASSERT_TRUE(engine.LoadSceneNow("Gameplay", &error)) << error;
        gh = GameplayHandler::instance.get();
        ui = UIManager::instance.get();
        ASSERT_TRUE(gh && ui);
        ASSERT_EQ(gh->GameModes.size(), 1u);
        ASSERT_EQ(gh->GameModes[0].GameLevels.size(), static_cast<size_t>(kLevels));
    }

    Levels& Level(int i) { return gh->GameModes[0].GameLevels[static_cast<size_t>(i)]; }

    // The Iclickable components of a level, by type name.
    std::multiset<std::string> TasksOf(int i) {
        // A multiset keeps repeats, so the quiz level has to show its six checkpoints and not just
        // one name.
        std::multiset<std::string> names;
        for (bw::SceneObject* o : Subtree(Level(i).LevelHandler.get()))
            for (const auto& c : o->components())
                if (dynamic_cast<Iclickable*>(c.get())) names.insert(c->typeName());
        return names;
    }
};

TEST_F(GameplaySceneTest, ValidatesAndLoadsWithoutAnErrorLine) {
    std::string error;
    EXPECT_TRUE(bw::SceneLoader::ValidateFile(bw::SceneLoader::ScenePath("Gameplay"), error))
        << error;
    for (const auto& line : bw::Log::Recent())
        EXPECT_FALSE(line.error) << line.text;
}

TEST_F(GameplaySceneTest, EveryLevelRecordIsComplete) {
    bw::SceneObject* levels = engine.Find("/Levels");
    ASSERT_TRUE(levels);
    Modes& mode = gh->GameModes[0];
    ASSERT_TRUE(mode.ModeHandler);
    EXPECT_FALSE(mode.ModeHandler->activeSelf()) << "the mode comes in with the level";
    int lastReward = 0;
    std::set<bw::SceneObject*> roots;
    for (int i = 0; i < kLevels; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        Levels& lv = Level(i);
        ASSERT_TRUE(lv.LevelHandler);
        EXPECT_TRUE(IsBelow(lv.LevelHandler.get(), levels));
        EXPECT_FALSE(lv.LevelHandler->activeSelf());
        // insert() reports false for a root already in the set, which catches two records that
        // point to the same level object.
        EXPECT_TRUE(roots.insert(lv.LevelHandler.get()).second) << "a root of its own";
        ASSERT_TRUE(lv.SpawnPoint);
        ASSERT_TRUE(lv.Tasks);
        EXPECT_FALSE(lv.Tasks->activeSelf());
        EXPECT_TRUE(IsBelow(lv.Tasks.get(), lv.LevelHandler.get()));
        ASSERT_TRUE(lv.FinishPoint);
        EXPECT_TRUE(IsBelow(lv.FinishPoint.get(), lv.LevelHandler.get()));
        EXPECT_FALSE(lv.ObjectiveText.empty());
        ASSERT_FALSE(lv.Footprints.empty()) << "an opening trail";
        for (const auto& f : lv.Footprints) {
            ASSERT_TRUE(f);
            EXPECT_FALSE(f->activeSelf()) << f->path() << " waits for the trail";
            EXPECT_TRUE(IsBelow(f.get(), lv.LevelHandler.get()));
        }
        // Rewards must rise strictly: after level 0's 100, a level 1 paying 100 again would fail.
        if (i == 0)
            EXPECT_EQ(lv.Reward, 100);
        else
            EXPECT_GT(lv.Reward, lastReward);
        lastReward = lv.Reward;
        // A cut-scene is optional, but a level that has one needs a timeline of some length; only
        // level 0 is required to have one, checked after the loop.
        if (bw::SceneObject* cut = lv.Cutcame.get()) {
            auto* timeline = cut->GetComponentInChildren<bw::TimelinePlayer>(true);
            ASSERT_TRUE(timeline);
            EXPECT_GT(timeline->duration, 0.0f);
        }
    }
    EXPECT_TRUE(Level(0).Cutcame) << "the day opens with a cut-scene";
}

TEST_F(GameplaySceneTest, EveryLevelCarriesTheScriptOfItsPlace) {
    // Indexed by the level's place in the day, which is not the number in the script's name: place
    // 1 runs Level3 and place 4 runs Level2.
    const char* scripts[kLevels] = {"Level1",  "Level3",  "Level4",  "Level5",  "Level2",
                                    "Level6",  "Level7",  "Level8",  "Level9",  "Level10",
                                    "Level12", "Level11", "Level14", "Level12", "Level1"};
    std::set<std::string> used;
    for (int i = 0; i < kLevels; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        bw::SceneObject& root = *Level(i).LevelHandler;
        std::vector<std::string> found;
        // rfind with position 0 is a "starts with" test. All matches are collected, so a second
        // level script on the root fails as surely as a missing one.
        for (const auto& c : root.components())
            if (c->typeName().rfind("Level", 0) == 0) found.push_back(c->typeName());
        ASSERT_EQ(found, std::vector<std::string>{scripts[i]});
        used.insert(found[0]);
        // The checkpoint call needs a script that takes it, except where nothing reports one.
        EXPECT_EQ(root.GetComponent<LevelInt>() != nullptr, found[0] != "Level14");
    }
    // Fifteen places, with Level1 and Level12 used twice each, leave 13 different names.
    EXPECT_EQ(used.size(), 13u) << "every script is in use";
}

TEST_F(GameplaySceneTest, EveryLevelHasTheTasksOfItsPlaceAndEveryTaskTypeIsInPlay) {
    using Set = std::multiset<std::string>;
    // Order within a row doesn't matter, but repeats do. The empty row says that level 2 must have
    // no task at all, so a stray one there fails.
    const Set expected[kLevels] = {
        {"Bag"},
        {"Keys"},
        {},
        {"Badge"},
        {"Cubourd", "Notes"},
        {"Bag", "bagondesk"},
        {"Fridge", "Notes"},
        {"Admin", "Agresive", "Burger", "Canteen"},
        {"ATM"},
        {"QiuzChecpoint", "QiuzChecpoint", "QiuzChecpoint", "QiuzChecpoint", "QiuzChecpoint",
         "QiuzChecpoint"},
        {"Excercise"},
        {"Admin"},
        {"Badge1"},
        {"Cutcamereading"},
        {"Badge"},
    };
    std::set<std::string> all;
    for (int i = 0; i < kLevels; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        Set tasks = TasksOf(i);
        EXPECT_EQ(tasks, expected[i]);
        all.insert(tasks.begin(), tasks.end());
        // The detector approaches what its trigger enters: each task needs a trigger.
        for (bw::SceneObject* o : Subtree(Level(i).LevelHandler.get())) {
            // The trigger has to sit on the same object as the task, since HasTrigger doesn't look
            // at children.
            if (o->GetComponent<Iclickable>()) {
                EXPECT_TRUE(HasTrigger(o)) << o->path();
            }
        }
    }
    // Bag, Badge, Notes and Admin appear in more than one level but count once here.
    EXPECT_EQ(all.size(), 16u);

    // The quiz asks questions 0 to 5; the cash machine's code is in its objective.
    std::vector<int> questions;
    // Subtree gives no useful order, so the numbers are sorted first; comparing the full list then
    // catches a repeated question as well as a skipped one.
    for (bw::SceneObject* o : Subtree(Level(9).LevelHandler.get()))
        if (auto* q = o->GetComponent<QiuzChecpoint>()) questions.push_back(q->i);
    std::sort(questions.begin(), questions.end());
    EXPECT_EQ(questions, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Ties the text to the constant: changing the code in one place only fails here.
    EXPECT_NE(Level(8).ObjectiveText.find(UIManager::kATMCode), std::string::npos);

    // The last badge has no next place.
    Badge* last = nullptr;
    // The table above allows one Badge in this level, so the loop can't be choosing between
    // several.
    for (bw::SceneObject* o : Subtree(Level(14).LevelHandler.get()))
        if (auto* b = o->GetComponent<Badge>()) last = b;
    ASSERT_TRUE(last);
    ASSERT_EQ(last->checkpoints.size(), 2u);
    EXPECT_TRUE(last->checkpoints[0]);
    EXPECT_FALSE(last->checkpoints[1]);
}

TEST_F(GameplaySceneTest, FiveTeachersEachWithTheDressSlotOfTheirBody) {
    ASSERT_EQ(gh->Teachers.size(), 5u);
    ASSERT_EQ(ui->render.size(), 5u);
    ASSERT_FALSE(ui->Dresses.empty());
    for (const auto& dress : ui->Dresses) {
        ASSERT_TRUE(dress);
        EXPECT_TRUE(dress->valid()) << dress->path();
    }
    // Material index of the dress for each teacher, in the order of Teachers and render, which
    // must run in parallel: entry k of both belongs to the same model.
    const int slot[5] = {3, 1, 2, 1, 2};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("teacher " + std::to_string(k));
        bw::SceneObject* model = gh->Teachers[static_cast<size_t>(k)].TeacherNo.get();
        ASSERT_TRUE(model);
        EXPECT_FALSE(model->activeSelf()) << "shown only when chosen";
        EXPECT_TRUE(IsBelow(model, gh->Player.get()));
        bw::SkinnedMeshRenderer* body = ui->render[static_cast<size_t>(k)].get();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->gameObject(), model);
        ASSERT_TRUE(body->material(slot[k]));
        // The dress is what the slot paints: the top, and the skirt of a one-piece dress.
        EXPECT_EQ(body->slots.top, slot[k]);
    }
}

TEST_F(GameplaySceneTest, TheTeacherAndTheCarReachWithADetectorAndHaveTheirOwnControls) {
    // Detector and trigger must be on one object, at any depth below the root or on the root
    // itself.
    auto detectorOn = [](bw::SceneObject* root) {
        for (bw::SceneObject* o : Subtree(root))
            if (o->GetComponent<Detector>() && HasTrigger(o)) return true;
        return false;
    };
    bw::SceneObject* player = gh->Player.get();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->tag, "Player");
    EXPECT_TRUE(detectorOn(player));
    // Place 2 is the level that runs Level4, the script that holds the car.
    auto* script = Level(2).LevelHandler->GetComponent<Level4>();
    ASSERT_TRUE(script);
    ASSERT_FALSE(script->Car.empty());
    ASSERT_TRUE(script->Car[0]);
    EXPECT_EQ(script->Car[0]->tag, "Car");
    EXPECT_TRUE(detectorOn(script->Car[0].get()));
    ASSERT_TRUE(script->Camera);
    ASSERT_TRUE(ui->ControllerPanel && ui->CarControllerPanel);
    EXPECT_NE(ui->ControllerPanel.get(), ui->CarControllerPanel.get());
    EXPECT_TRUE(IsBelow(ui->CarControllerPanel.get(), ui->CarsCanvas.get()));
}

TEST_F(GameplaySceneTest, EveryPlaceALevelPointsToCanBeWalkedToFromItsStart) {
    bw::NavMesh& nav = engine.Service<bw::NavMesh>();
    ASSERT_TRUE(nav.EnsureBuilt());
    for (int i = 0; i < kLevels; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        Levels& lv = Level(i);
        glm::vec3 start = lv.SpawnPoint->transform().position();
        // This level is driven, so its paths start at the car and not at the spawn point.
        if (auto* car = lv.LevelHandler->GetComponent<Level4>())
            start = car->Car[0]->transform().position();
        glm::vec3 from;
        // Paths run between points on the mesh, so both ends are first snapped to it: the start
        // within 2 units, the looser targets within 3.
        ASSERT_TRUE(nav.SamplePosition(start, 2.0f, from));
        for (bw::SceneObject* o : Subtree(lv.LevelHandler.get())) {
            // Levels are inactive at this point, so this relies on Subtree returning hidden
            // objects too.
            if (!o->CompareTag("Marker") && !o->CompareTag("Trail")) continue;
            // The unused finish points of levels that end on their tasks.
            if (o->name == "NoFinish") continue;
            glm::vec3 to;
            ASSERT_TRUE(nav.SamplePosition(o->transform().position(), 3.0f, to)) << o->path();
            std::vector<glm::vec3> corners;
            bool complete = false;
            // && reads `complete` only after the call has filled it in. A path that stops short of
            // the place leaves it false and fails.
            EXPECT_TRUE(nav.CalculatePath(from, to, corners, &complete) && complete) << o->path();
        }
    }
}

}  // namespace
