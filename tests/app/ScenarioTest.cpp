/*
 * Feeds JSON documents to Scenario::Parse and checks both outcomes. A good document gives true and
 * fills the Scenario with steps in time order; a bad one gives false and leaves a message in err.
 * The second test runs a table of bad documents and matches only a fragment of each message, so
 * the wording around the fragment can change freely.
 */
#include <gtest/gtest.h>

#include "app/Scenario.h"

TEST(ScenarioTest, ParsesEveryActionAndSortsByTime) {
    // The tap at 5 is written before the one at 1, so the indexes checked below hold only if Parse
    // sorts by "at".
    auto doc = nlohmann::json::parse(R"({"steps": [
      {"at": 5, "tap": "MainMenuHandler.Play_btn"},
      {"at": 1, "tap": "LevelSelectionHandler.LevelSelection", "arg": 3},
      {"at": 2, "tap_label": "10"},
      {"at": 3, "hold": {"Vertical": 1, "Horizontal": -0.5}, "for": 2},
      {"at": 4, "key": "Space"},
      {"at": 4, "press": "/Canvas/Run"}, {"at": 4.5, "release": "/Canvas/Run"},
      {"at": 6, "drag": {"Mouse X": 1}, "for": 1},
      {"at": 7, "walk_to": "/Level/Finish"},
      {"at": 8, "app": "background"}, {"at": 9, "quit": true}]})");
    Scenario s;
    std::string err;
    ASSERT_TRUE(Scenario::Parse(doc, s, err)) << err;
    ASSERT_EQ(s.steps.size(), 11u);
    // Once sorted, index 0 is the tap at 1 with arg 3, index 2 the hold at 3 and the last one the
    // quit at 9.
    EXPECT_EQ(s.steps[0].kind, ScenarioStep::Kind::Tap);
    EXPECT_EQ(s.steps[0].arg, 3);
    EXPECT_EQ(s.steps[2].axes.at("Horizontal"), -0.5f);
    EXPECT_EQ(s.steps.back().kind, ScenarioStep::Kind::Quit);
}

TEST(ScenarioTest, MalformedStepsGetOneClearMessage) {
    struct Case {
        const char* doc;
        const char* want;
    } cases[] = {
        {R"([])", "a scenario is {\"steps\": [...]}"},
        {R"({"steps": [{"tap": "X"}]})", "step 0: \"at\" must be a time"},
        {R"({"steps": [{"at": -1, "tap": "X"}]})", "step 0: \"at\" must be a time"},
        {R"({"steps": [{"at": 1}]})", "step 0: has no action"},
        {R"({"steps": [{"at": 1, "tap": "X", "key": "Space"}]})", "has two actions"},
        {R"({"steps": [{"at": 1, "hold": {"Vertical": 1}}]})", "needs \"for\""},
        {R"({"steps": [{"at": 1, "hold": {"Up": 1}, "for": 1}]})", "unknown axis 'Up'"},
        {R"({"steps": [{"at": 1, "hold": {"Vertical": 9}, "for": 1}]})", "from -1 to 1"},
        {R"({"steps": [{"at": 1, "key": "Return"}]})", "unknown key 'Return'"},
        {R"({"steps": [{"at": 1, "key": "W", "for": 0}]})", "\"for\" is seconds held"},
        {R"({"steps": [{"at": 1, "app": "sleep"}]})", "\"background\" or \"foreground\""},
        {R"({"steps": [{"at": 1, "tap": "X", "colour": 1}]})", "unknown member 'colour'"},
        {R"({"steps": [{"at": 1, "quit": false}]})", "\"quit\" must be true"},
    };
    for (const auto& c : cases) {
        Scenario s;
        std::string err;
        // Each row must be well-formed JSON: json::parse throws on a syntax error, before
        // Scenario::Parse is reached.
        EXPECT_FALSE(Scenario::Parse(nlohmann::json::parse(c.doc), s, err)) << c.doc;
        EXPECT_NE(err.find(c.want), std::string::npos) << "got: " << err << " want: " << c.want;
    }
}
