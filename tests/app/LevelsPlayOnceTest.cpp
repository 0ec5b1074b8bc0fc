// Through the bellwood executable and scenario files: a level ends and pays once per play, a
// place counts once, held keys obey hidden controls, and the menus and a level can be played
// with the keyboard alone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/PreferencesStore.h"
#include "support/BellwoodRun.h"

namespace {

using Events = std::vector<nlohmann::json>;

std::string Scenario(const std::string& name) {
    return std::string(BELLWOOD_TEST_DIR) + "/scenarios/" + name;
}

// Times of events of kind `ev` whose `member` equals `value`.
std::vector<double> Times(const Events& events, const std::string& ev, const std::string& member,
                          const std::string& value) {
    std::vector<double> out;
    for (const auto& e : events)
        if (e.value("ev", "") == ev && e.value(member, "") == value)
            out.push_back(e.value("t", 0.0));
    return out;
}

std::vector<double> Shown(const Events& events, const std::string& object) {
    std::vector<double> out;
    for (const auto& e : events)
        if (e.value("ev", "") == "active" && e.value("object", "") == object &&
            e.value("value", false))
            out.push_back(e.value("t", 0.0));
    return out;
}

// The progress as saved last.
nlohmann::json Saved(const Events& events) {
    nlohmann::json last;
    for (const auto& e : events)
        if (e.value("ev", "") == "prefs" && e.value("key", "") == "GameData")
            last = nlohmann::json::parse(e.value("value", "{}"));
    return last;
}

std::vector<std::string> ScenarioErrors(const Events& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.value("ev", "") == "error" && e.value("text", "").rfind("scenario step", 0) == 0)
            out.push_back(e.value("text", ""));
    return out;
}

// Boot to the first level's complete panel on keys alone; on the way the teacher runs through
// the finish and back in before the panel comes, and keys held on the panel move nobody.
TEST(LevelsPlayOnce, TheKeyboardPlaysToTheCompletePanelAndReenteringTheFinishPaysNothing) {
    testsupport::RunDir dir;
    testsupport::Played run = dir.Play(58, {"--script", Scenario("keyboard_level.json")});
    ASSERT_TRUE(run.Clean()) << run.Summary();
    EXPECT_TRUE(ScenarioErrors(run.events).empty());

    std::vector<double> panel = Shown(run.events, "/Canvas/CompletePanel");
    ASSERT_EQ(panel.size(), 1u) << "the complete panel, reached with keys only";
    std::vector<double> finish = Times(run.events, "log", "text", "Finish");
    ASSERT_GE(finish.size(), 2u) << "the finish entered twice";
    EXPECT_LT(finish[1], panel[0]);
    EXPECT_EQ(finish.size(), 2u) << "nobody walks while the complete panel is up";

    EXPECT_EQ(Times(run.events, "text", "object", "/Canvas/CompletePanel/Reward").size(), 1u);
    nlohmann::json saved = Saved(run.events);
    EXPECT_EQ(saved.value("TotalCoins", -1), 100);
    EXPECT_EQ(saved.value("LevelsCompleted", -1), 1);

    // The terminal stayed quiet; the log file holds every line, the debug lines too.
    EXPECT_EQ(run.err, "") << run.Summary();
    std::ifstream log(dir.data() / "bellwood.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" error: Run is pressed\n"), std::string::npos);
    EXPECT_NE(text.find(" Finish\n"), std::string::npos);

    // The next run keeps this one's log as the old one.
    testsupport::Played again = dir.Play(1, {});
    EXPECT_TRUE(again.Clean()) << again.Summary();
    std::ifstream old(dir.data() / "bellwood.old.log");
    std::string oldText((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    EXPECT_EQ(oldText, text);
}

// The interact button is up, the controls hidden: a key held then moves the teacher nowhere
// (she would walk out of the bag's reach), not even once the controls are back while it is
// still held; a fresh press walks.
TEST(LevelsPlayOnce, AKeyHeldWhileTheControlsAreHiddenDoesNotMoveTheTeacher) {
    testsupport::RunDir dir;
    testsupport::Played run = dir.Play(50, {"--script", Scenario("hidden_controls_keys.json")});
    ASSERT_TRUE(run.Clean()) << run.Summary();
    std::vector<double> offered = Shown(run.events, "/Canvas/InteractBtn");
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_LT(offered[0], 41.5) << "the bag was reached before the key went down";
    std::vector<double> left = Times(run.events, "error", "text", "Exit");
    ASSERT_EQ(left.size(), 1u) << "she left the bag exactly once";
    EXPECT_GT(left[0], 46.5) << "only after the key was pressed afresh";
}

// Levels 4 to 7 with a place visited twice: none ends early; levels 5 and 6 still end when
// their last step is done.
TEST(LevelsPlayOnce, VisitingAPlaceTwiceDoesNotEndALevelEarly) {
    struct Case {
        int level;
        double seconds;
        const char* revisited;  // the log line of the place entered twice
        double lastStep;        // when the missing step is done; < 0: it never is
    } cases[] = {
        {4, 72, "Notes", -1},
        {5, 82, "Finish", 74.0},
        {6, 75, "Notes", 66.0},
        {7, 82, "Finish", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        testsupport::RunDir dir;
        {
            // Progress that unlocks the level and has it chosen on level selection.
            bw::PreferencesStore store((dir.data() / "prefs.sqlite").string());
            ASSERT_TRUE(store.Set(
                "GameData", "{\"TotalCoins\":0,\"LevelsCompleted\":" + std::to_string(c.level) +
                                ",\"Check\":0,\"TeacherNo\":1,\"RemoveAds\":false,"
                                "\"FirstTime\":false,\"TeachersUnlock\":[true,false,false,"
                                "false,false]}"));
        }
        std::string file = Scenario("revisit_level" + std::to_string(c.level) + ".json");
        testsupport::Played run = dir.Play(c.seconds, {"--script", file});
        ASSERT_TRUE(run.Clean()) << run.Summary();
        EXPECT_TRUE(ScenarioErrors(run.events).empty());
        std::vector<double> visits = Times(run.events, "log", "text", c.revisited);
        ASSERT_GE(visits.size(), 2u) << "the place was entered twice";
        std::vector<double> panel = Shown(run.events, "/Canvas/CompletePanel");
        if (c.lastStep < 0) {
            EXPECT_TRUE(panel.empty()) << "the level ended at " << panel.front();
            EXPECT_EQ(Saved(run.events).value("LevelsCompleted", -1), c.level);
        } else {
            ASSERT_EQ(panel.size(), 1u);
            EXPECT_GT(panel[0], c.lastStep);
            EXPECT_GT(panel[0], visits[1]);
            EXPECT_EQ(Saved(run.events).value("LevelsCompleted", -1), c.level + 1);
            EXPECT_EQ(Saved(run.events).value("TotalCoins", -1), 100 + 50 * c.level);
        }
    }
}

}  // namespace

namespace {

// The whole day by the built-in player: every level pays 100 + 50 n once and saves n + 1
// levels completed, and whenever the controls come back something new to follow shows (a
// footprint, a marker, the next place) or the next place is reached within 2 s.
TEST(LevelsPlayOnce, EveryLevelPaysItsRewardOnceAndGuidanceNeverStops) {
    testsupport::RunDir dir;
    testsupport::Played run = dir.Play(2000, {"--autoplay"}, {}, {"active", "text", "prefs"});
    ASSERT_TRUE(run.Clean()) << run.Summary();

    int level = -1;
    std::vector<int> rewards;
    std::vector<int> saved;  // LevelsCompleted of the save that follows each complete panel
    bool panelUp = false;
    double controlsBack = -1;  // the controls came back, nothing new seen since
    double lastNew = -1;       // something of the level showed
    std::vector<std::string> gaps;
    const std::string levels = "/Levels/Level";
    for (const auto& e : run.events) {
        const std::string ev = e.value("ev", ""), object = e.value("object", "");
        const double t = e.value("t", 0.0);
        if (controlsBack >= 0 && t - controlsBack > 2.0) {
            gaps.push_back("level " + std::to_string(level) + " at " +
                           std::to_string(controlsBack));
            controlsBack = -1;
        }
        if (ev == "active" && object.rfind(levels, 0) == 0 && e.value("value", false)) {
            int n = std::stoi(object.substr(levels.size()));
            if (object == levels + std::to_string(n)) {
                level = n;  // a level brought in
                panelUp = false;
            }
            controlsBack = -1;
            lastNew = t;
        } else if (ev == "active" && (object == "/Canvas/ControllerPanel" ||
                                      object == "/CarsCanvas/CarControllerPanel")) {
            // Shown in the same frame as the controls counts as shown with them.
            bool back = e.value("value", false) && !panelUp && lastNew < t - 1e-6;
            controlsBack = back ? t : -1;
        } else if (ev == "active" && object == "/Canvas/CompletePanel" && e.value("value", false)) {
            panelUp = true;
            controlsBack = -1;
        } else if (ev == "text" && object == "/Canvas/CompletePanel/Reward") {
            rewards.push_back(std::stoi(e.value("value", "0")));
        } else if (ev == "prefs" && e.value("key", "") == "GameData" && panelUp &&
                   saved.size() < rewards.size()) {
            saved.push_back(
                nlohmann::json::parse(e.value("value", "{}")).value("LevelsCompleted", -1));
        }
    }
    ASSERT_EQ(rewards.size(), 15u);
    ASSERT_EQ(saved.size(), 15u);
    for (int n = 0; n < 15; ++n) {
        EXPECT_EQ(rewards[static_cast<size_t>(n)], 100 + 50 * n) << "level " << n;
        EXPECT_EQ(saved[static_cast<size_t>(n)], n + 1) << "level " << n;
    }
    EXPECT_TRUE(gaps.empty()) << "controls back with nothing new to follow: " << gaps.front();
}

}  // namespace
