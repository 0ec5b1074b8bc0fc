/*
 * Checks how ad behaviour settings are read from JSON, how a rule is picked for a request, and how
 * the seeded dice draw. The file tests write JSON text into a temporary directory and pass its
 * path to LoadAdsBehaviour; a successful load replaces the process-wide behaviour that
 * AdsBehaviour::Current returns, while a refused one leaves it alone. The rule and dice tests stay
 * clear of that shared state: they fill a local AdsBehaviour with FromJson and query it directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdks/AdsBehaviour.h"
#include "sdks/AdsBehaviourDice.h"

using sdksim::AdsBehaviour;

namespace {

// The process id and the test name are both part of the directory name, so tests run in parallel
// processes do not overwrite each other's ads.json.
struct AdsBehaviourFile : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("bw_ads_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    AdsBehaviourFile() { std::filesystem::create_directories(dir); }
    // A loaded behaviour is process-wide and would otherwise carry over into whichever test runs
    // next.
    ~AdsBehaviourFile() override {
        std::filesystem::remove_all(dir);
        AdsBehaviour::Reset();
    }
    // Each call overwrites the same ads.json, so only the latest text can be loaded. The temporary
    // stream is destroyed at the end of its statement, which flushes the text before the path is
    // handed out.
    std::string Write(const std::string& text) {
        auto p = dir / "ads.json";
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
};

}  // namespace

TEST_F(AdsBehaviourFile, MalformedFilesGiveOneClearMessageAndKeepTheBehaviourInForce) {
    AdsBehaviour::Reset();
    auto before = AdsBehaviour::Current();
    struct Case {
        std::string text;
        std::string message;  // expected after "ads file: <path>: "
    };
    // A message names the offending member by its path, with array indexes counted from zero. In
    // the latency case the empty first rule is accepted, so the error points at rules[1].
    const std::vector<Case> cases = {
        {"[1]", "must be a JSON object"},
        {"{\"seed\": -1}", "seed: must be a whole number from 0 to 4294967295"},
        {"{\"seed\": 1.5}", "seed: must be a whole number from 0 to 4294967295"},
        {"{\"sead\": 1}", "sead: unknown member"},
        {"{\"defaults\": {\"fill\": 2}}", "defaults.fill: must be a number from 0 to 1"},
        {"{\"defaults\": {\"sdk\": \"primary\"}}", "defaults.sdk: unknown member"},
        {"{\"rules\": {}}", "rules: must be an array"},
        {"{\"rules\": [3]}", "rules[0]: must be an object"},
        {"{\"rules\": [{}, {\"latency\": -1}]}",
         "rules[1].latency: must be a number from 0 to 86400"},
        {"{\"rules\": [{\"sdk\": \"tertiary\"}]}",
         "rules[0].sdk: must be one of primary, secondary"},
        {"{\"rules\": [{\"format\": \"video\"}]}",
         "rules[0].format: must be one of init, interstitial, rewarded, banner, app_open"},
        {"{\"rules\": [{\"never_answers\": 1}]}", "rules[0].never_answers: must be true or false"},
        {"{\"rules\": [{\"unit\": 5}]}", "rules[0].unit: must be a text"},
        {"{\"placements\": {\"p\": \"banner\"}}",
         "placements.p: must be one of interstitial, rewarded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string path = Write(c.text);
        std::string error;
        EXPECT_FALSE(sdksim::LoadAdsBehaviour(path, error));
        EXPECT_EQ(error, "ads file: " + path + ": " + c.message);
        EXPECT_EQ(AdsBehaviour::Current(), before);
    }

    std::string error;
    // For a missing file and for JSON cut off in the middle, only the file name has to appear in
    // the message; the rest of the wording is left open.
    EXPECT_FALSE(sdksim::LoadAdsBehaviour((dir / "missing.json").string(), error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
    EXPECT_FALSE(sdksim::LoadAdsBehaviour(Write("{\"rules\": [{\"fill\": "), error));
    EXPECT_NE(error.find("ads.json"), std::string::npos) << error;
}

TEST_F(AdsBehaviourFile, DeepOrHugeFilesAreRefusedBeforeParsing) {
    std::string error;
    // One level for the object, one for the rules array and 63 nested arrays make 65, just one
    // more than the 64 allowed.
    std::string deep = "{\"rules\": [" + std::string(63, '[') + std::string(63, ']') + "]}";
    EXPECT_FALSE(sdksim::LoadAdsBehaviour(Write(deep), error));
    EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;

    // 1u << 20 is 1048576 filler characters, so with the JSON around them the file is slightly
    // over 1 MiB.
    std::string huge = "{\"rules\": [], \"comment\": \"" + std::string(1u << 20, 'x') + "\"}";
    EXPECT_FALSE(sdksim::LoadAdsBehaviour(Write(huge), error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;

    // A top-level comment member is accepted, which shows that the huge file above was refused for
    // its size and not for having one.
    EXPECT_TRUE(sdksim::LoadAdsBehaviour(
        Write(R"({"comment": "every load fails", "seed": 3, "defaults": {"fill": 0},
                  "rules": [{"sdk": "secondary", "format": "init", "fill": 1}]})"),
        error))
        << error;
    EXPECT_EQ(AdsBehaviour::Current()->seed(), 3u);
}

TEST_F(AdsBehaviourFile, TheFirstMatchingRuleWinsOverTheDefaults) {
    AdsBehaviour b;
    std::string error;
    ASSERT_TRUE(AdsBehaviour::FromJson(nlohmann::json::parse(R"({
        "defaults": {"fill": 0.25, "latency": 2, "close_after": 4},
        "rules": [
            {"sdk": "primary", "format": "banner", "unit": "u1", "fill": 0, "error": "e1"},
            {"format": "banner", "latency": 7},
            {"sdk": "secondary", "close_after": 9}
        ]})"),
                                       b, error))
        << error;
    // Rules 0 and 1 both match this request, and the earlier one wins. Rule 0 sets no latency, so
    // the 2 comes from the defaults and not the 7 from rule 1.
    auto r = b.Resolve("primary", "banner", "u1", false);
    EXPECT_EQ(r.rule, 0);
    EXPECT_EQ(r.settings.fill, 0.0);
    EXPECT_EQ(r.settings.error, "e1");
    EXPECT_EQ(r.settings.latency, 2.0) << "what a rule leaves unset comes from the defaults";

    // Rule 0 wants the primary SDK, so rule 1 is the first match. Rule 2 would match as well, but
    // its close_after of 9 is not merged in.
    r = b.Resolve("secondary", "banner", "u2", false);
    EXPECT_EQ(r.rule, 1);
    EXPECT_EQ(r.settings.latency, 7.0);
    EXPECT_EQ(r.settings.closeAfter, 4.0) << "only the first match applies";

    // An index of -1 means that no rule matched and the settings are the plain defaults.
    r = b.Resolve("primary", "interstitial", "u3", false);
    EXPECT_EQ(r.rule, -1);
    EXPECT_EQ(r.settings.fill, 0.25);
    EXPECT_EQ(b.Resolve("primary", "interstitial", "u3", true).settings.fill, 1.0)
        << "published test units fill whatever the defaults say";
    EXPECT_EQ(b.Resolve("primary", "banner", "u1", true).settings.fill, 0.0)
        << "but a rule that names them still applies";

    // The JSON above has no placements member, so these two formats do not come from it.
    EXPECT_EQ(b.PlacementFormat("Rewarded_Android"), "rewarded");
    EXPECT_EQ(b.PlacementFormat("Interstitial_Android"), "interstitial");
}

TEST(AdsBehaviourDiceTest, StreamsRepeatPerSeedAndDifferPerNetwork) {
    AdsBehaviour b;
    std::string error;
    ASSERT_TRUE(AdsBehaviour::FromJson(nlohmann::json::parse(R"({"seed": 11})"), b, error));
    auto shared = std::make_shared<const AdsBehaviour>(b);
    // Every call builds new dice, so a stream starts from its beginning each time and depends only
    // on the seed and the salt.
    auto draws = [&](uint32_t salt) {
        sdksim::AdsBehaviourDice dice(shared, salt);
        std::string s;
        for (int i = 0; i < 64; ++i)
            s += dice.Chance(-1, 0.5) ? '1' : '0';
        return s;
    };
    EXPECT_EQ(draws(1), draws(1));
    EXPECT_NE(draws(1), draws(2));
    sdksim::AdsBehaviourDice dice(shared, 1);
    EXPECT_TRUE(dice.Chance(-1, 1.0));
    EXPECT_FALSE(dice.Chance(-1, 0.0));
}
