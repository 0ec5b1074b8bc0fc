// A fixture level played end to end by the bellwood executable: the teacher walks to the bag
// on the input axes, the interact button is tapped, the trail leads to the finish point, and
// the level ends with the reward paid and the progress saved.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/BellwoodRun.h"

namespace {

double FirstTime(const std::vector<nlohmann::json>& events, const std::string& ev,
                 const std::string& key, const std::string& value) {
    for (const auto& e : events)
        if (e.value("ev", "") == ev && e.contains(key) &&
            (e[key].is_string() ? e[key].get<std::string>() : e[key].dump()) == value)
            return e.value("t", -1.0);
    return -1.0;
}

TEST(GameplayScenarioTest, TheBagLevelCanBePlayedToItsEnd) {
    const std::string tests = BELLWOOD_TEST_DIR;
    testsupport::RunDir dir;
    testsupport::Played run =
        dir.Play(10, {"--scenes-dir", tests + "/fixtures/gameplay", "--boot-scene", "BagLevel",
                      "--script", tests + "/scenarios/gameplay_fixture.json"});
    EXPECT_TRUE(run.Clean()) << run.Summary();
    const auto& events = run.events;
    double bag = FirstTime(events, "log", "text", "Bag");
    double picked = FirstTime(events, "active", "object", "/Level0/Tasks/Bag/Look");
    double finish = FirstTime(events, "log", "text", "Finish");
    double panel = -1, saved = -1;
    for (const auto& e : events) {
        std::string ev = e.value("ev", "");
        if (ev == "active" && e.value("object", "") == "/Canvas/CompletePanel" &&
            e.value("value", false))
            panel = e.value("t", 0.0);
        if (ev == "prefs" && e.value("key", "") == "GameData" && saved < 0) {
            saved = e.value("t", 0.0);
            auto stored = nlohmann::json::parse(e.value("value", "{}"));
            EXPECT_EQ(stored.value("TotalCoins", -1), 150);
            EXPECT_EQ(stored.value("LevelsCompleted", -1), 1);
        }
        if (ev == "text" && e.value("object", "") == "/Canvas/CompletePanel/TotleScore") {
            EXPECT_TRUE(e.value("value", "") == "0" || e.value("value", "") == "150") << e.dump();
        }
        // Walking away from the bag is the only line of the error log.
        if (ev == "error") {
            EXPECT_EQ(e.value("text", ""), "Exit") << e.dump();
        }
    }
    // The teacher reached the bag walking, took it at the tap, reached the finish point
    // walking, and the level-complete panel came a second later with the save.
    EXPECT_GT(bag, 1.5);
    EXPECT_LT(bag, 2.8);
    EXPECT_NEAR(picked, 3.5, 0.02);
    EXPECT_GT(finish, 4.5);
    EXPECT_LT(finish, 7.0);
    EXPECT_NEAR(panel, finish + 1.0, 0.05);
    EXPECT_NEAR(saved, panel, 0.02);
}

}  // namespace
