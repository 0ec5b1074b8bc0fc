// The whole game end to end: the bellwood executable, headless, with the built-in player and a
// fresh data directory, must complete all fifteen levels, showing each level's complete panel
// and saving the progress after each.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/BellwoodRun.h"

namespace {

TEST(LevelsAutoplayTest, TheBuiltInPlayerCompletesEveryLevelAndEachIsSaved) {
    testsupport::RunDir dir;
    // The whole day is about 450 s of game time; the cap only keeps a broken run from hanging.
    // Its trace is long: only the panel and save events are read.
    testsupport::Played run = dir.Play(2000, {"--autoplay"}, {}, {"active", "prefs", "sound"});
    std::vector<std::string> out = testsupport::Lines(run.out);
    const std::string& printed = run.out;
    EXPECT_EQ(run.status, 0) << printed;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "15/15 levels completed") << printed;

    // What the player saw: the teacher in sight of the walking camera, no control under an ad
    // and no ad over another.
    double hidden = -1, longest = -1;
    int frames = 0;
    std::string ads, stacked;
    for (const auto& l : out) {
        std::sscanf(l.c_str(), "camera: teacher hidden in %lf%% of %d gameplay frames, longest %lf",
                    &hidden, &frames, &longest);
        if (l.rfind("ads: ", 0) == 0) ads = l;
        if (l.rfind("ad views: ", 0) == 0) stacked = l;
    }
    EXPECT_GT(frames, 10000) << printed;
    EXPECT_GE(hidden, 0.0) << printed;
    EXPECT_LE(hidden, 1.0) << printed;
    EXPECT_GE(longest, 0.0) << printed;
    EXPECT_LE(longest, 0.5) << printed;
    EXPECT_EQ(ads, "ads: 0 overlaps with live controls in 0 frames") << printed;
    EXPECT_EQ(stacked, "ad views: one over another in 0 frames") << printed;
    std::vector<std::string> levelLines;
    for (const auto& l : out)
        if (l.rfind("level ", 0) == 0) levelLines.push_back(l);
    ASSERT_EQ(levelLines.size(), 15u) << printed;
    for (int i = 0; i < 15; ++i) {
        // "level 3: 41.2 s, 700 coins, 2 ads"
        int level = -1, coins = -1, ads = -1;
        double seconds = -1;
        ASSERT_EQ(std::sscanf(levelLines[static_cast<size_t>(i)].c_str(),
                              "level %d: %lf s, %d coins, %d ads", &level, &seconds, &coins, &ads),
                  4)
            << levelLines[static_cast<size_t>(i)];
        EXPECT_EQ(level, i);
        EXPECT_GT(seconds, 0.0);
        EXPECT_GT(coins, 0);
        EXPECT_GE(ads, 0);
    }

    // Each level: its complete panel, then the progress written with one more level completed.
    int shown = 0, saved = 0;
    for (const auto& e : run.events) {
        std::string ev = e.value("ev", "");
        if (ev == "active" && e.value("object", "") == "/Canvas/CompletePanel" &&
            e.value("value", false)) {
            EXPECT_EQ(saved, shown) << "the previous level was saved before this one ended";
            ++shown;
        } else if (ev == "prefs" && e.value("key", "") == "GameData" && shown > saved) {
            auto data = nlohmann::json::parse(e.value("value", "{}"));
            if (data.value("LevelsCompleted", 0) == shown) ++saved;
        }
    }
    EXPECT_EQ(shown, 15);

    // The day's feedback sounds, on the source the menu's slider sets for clicks.
    std::set<std::string> cues;
    for (const auto& e : run.events)
        if (e.value("ev", "") == "sound" && e.value("source", "") == "/SoundManager/Music")
            cues.insert(e.value("clip", ""));
    for (const char* clip : {"pickup.wav", "coin.wav", "correct.wav", "door.wav"})
        EXPECT_EQ(cues.count(clip), 1u) << clip;
    EXPECT_EQ(saved, 15);
}

}  // namespace
