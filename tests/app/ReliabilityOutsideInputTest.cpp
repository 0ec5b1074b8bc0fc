// Depth and size limits of every reader of outside input, and the command line's values: deep
// or oversized input is refused with one clear line before anything recurses over it, and no
// value can make a run hang.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/PersistantData.h"
#include "monetization/ConfigDecoder.h"
#include "reliability/GameRig.h"
#include "sdks/AdsBehaviour.h"
#include "support/BellwoodRun.h"
#include "support/QuietLog.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::TempDir;

// `levels` nested arrays.
std::string Nest(size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// A small valid document of each input, one value of it nested to `depth` levels in all.
std::string ConfigAt(size_t depth) {
    return R"({"PI1": "Unity", "x": )" + Nest(depth - 1) + "}";
}
std::string GameDataAt(size_t depth) {
    return R"({"TotalCoins": 5, "x": )" + Nest(depth - 1) + "}";
}
std::string MilestonesAt(size_t depth) {
    return R"({"MainMenu": true, "x": )" + Nest(depth - 1) + "}";
}
std::string SceneAt(size_t depth) {
    return R"({"objects": [], "comment": )" + Nest(depth - 1) + "}";
}
std::string ScenarioAt(size_t depth) {
    return R"({"steps": [{"at": 1, "quit": true}], "x": )" + Nest(depth - 1) + "}";
}
std::string AdsAt(size_t depth) {
    return R"({"seed": 3, "comment": )" + Nest(depth - 1) + "}";
}

// `document` padded with blanks to `bytes`.
std::string Padded(std::string document, size_t bytes) {
    document.resize(bytes, ' ');
    return document;
}

constexpr size_t kMiB = size_t{1} << 20;

// What one reader made of one text: whether it was taken, and the lines it reported.
struct Verdict {
    bool taken = false;
    std::vector<std::string> lines;
};

bool OneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == std::string::npos && text.size() < 400;
}

struct Reader {
    const char* name;
    std::function<std::string(size_t depth)> at;
    size_t cap;  // bytes
    std::function<Verdict(const std::string& text, const std::string& file)> read;
};

// The remote configuration body.
Verdict ReadConfig(const std::string& text, const std::string&) {
    CorvaneMonetization::MonetizationData settings;
    std::string error;
    Verdict v;
    v.taken = ConfigDecoder::DecodeConfig(text, settings, error);
    if (!error.empty()) v.lines.push_back(error);
    EXPECT_EQ(settings.PI1, v.taken ? 0 : 1) << "a refused body leaves every fallback";
    return v;
}

// Stored text under `key`, loaded the way a launch does it.
Verdict ReadStored(const char* key, const std::string& text) {
    bw::Engine engine;
    auto data = std::make_shared<GameData>();
    auto milestones = std::make_shared<GA>();
    auto* saver = engine.CreateObject("GameManager")->AddComponent<PersistantData>();
    saver->GData = data;
    saver->_GA = milestones;
    bw::PlayerPrefs::SetString(key, text);
    bw::Log::ClearRecent();
    engine.Frame(1.0 / 60.0);
    Verdict v;
    v.taken = std::string(key) == PersistantData::kGameDataKey ? data->TotalCoins == 5
                                                               : milestones->MainMenu;
    for (const auto& line : bw::Log::Recent())
        if (line.error) v.lines.push_back(line.text);
    // Unreadable text is kept, whole, for a later version to recover.
    const char* backup = std::string(key) == PersistantData::kGameDataKey
                             ? PersistantData::kGameDataBackupKey
                             : PersistantData::kGameAnalyticsBackupKey;
    EXPECT_EQ(bw::PlayerPrefs::HasKey(backup), !v.taken);
    if (!v.taken) {
        EXPECT_TRUE(bw::PlayerPrefs::GetString(backup) == text);
    }
    return v;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

const Reader kReaders[] = {
    {"configuration document", ConfigAt, kMiB, ReadConfig},
    {"stored GameData", GameDataAt, 16 * kMiB,
     [](const std::string& text, const std::string&) {
         return ReadStored(PersistantData::kGameDataKey, text);
     }},
    {"stored GameAnalytics", MilestonesAt, 16 * kMiB,
     [](const std::string& text, const std::string&) {
         return ReadStored(PersistantData::kGameAnalyticsKey, text);
     }},
    {"scene file", SceneAt, 16 * kMiB,
     [](const std::string& text, const std::string& file) {
         WriteFile(file, text);
         Verdict v;
         std::string error;
         v.taken = bw::SceneLoader::ValidateFile(file, error);
         if (!error.empty()) v.lines.push_back(error);
         return v;
     }},
    {"scenario file", ScenarioAt, 4 * kMiB,
     [](const std::string& text, const std::string& file) {
         WriteFile(file, text);
         Verdict v;
         Scenario scenario;
         std::string error;
         v.taken = Scenario::Load(file, scenario, error);
         if (!error.empty()) v.lines.push_back(error);
         return v;
     }},
    {"ads file", AdsAt, kMiB,
     [](const std::string& text, const std::string& file) {
         WriteFile(file, text);
         sdksim::AdsBehaviour::Reset();
         Verdict v;
         std::string error;
         v.taken = sdksim::AdsBehaviour::LoadFile(file, error);
         if (!error.empty()) v.lines.push_back(error);
         // A refused file leaves the behaviour in force as it was.
         EXPECT_EQ(sdksim::AdsBehaviour::Current()->seed(), v.taken ? 3u : 1u);
         sdksim::AdsBehaviour::Reset();
         return v;
     }},
};

class OutsideInputLimitsTest : public ::testing::Test {
protected:
    testsupport::QuietLog quiet_;
};

TEST_F(OutsideInputLimitsTest, DeepOrOversizedInputIsRefusedWithOneLine) {
    TempDir dir;
    const std::string file = (dir.path() / "input.json").string();
    for (const Reader& r : kReaders) {
        SCOPED_TRACE(r.name);
        // 64 levels are read like any document.
        Verdict fine = r.read(r.at(64), file);
        EXPECT_TRUE(fine.taken) << (fine.lines.empty() ? "" : fine.lines[0]);
        EXPECT_TRUE(fine.lines.empty());

        struct Bad {
            const char* what;
            std::string text;
            const char* says;
        };
        const Bad bad[] = {
            {"65 levels", r.at(65), "nested deeper than 64"},
            // Deep enough to overflow the stack of any recursive copy, print or free.
            {"200000 levels", r.at(200000), "nested deeper than 64"},
            {"one byte over the cap", Padded(r.at(2), r.cap + 1), "larger than"},
        };
        for (const Bad& b : bad) {
            SCOPED_TRACE(b.what);
            Verdict v = r.read(b.text, file);
            EXPECT_FALSE(v.taken);
            ASSERT_EQ(v.lines.size(), 1u);
            EXPECT_TRUE(OneLine(v.lines[0])) << v.lines[0];
            EXPECT_NE(v.lines[0].find(b.says), std::string::npos) << v.lines[0];
        }
        // At the cap itself the size is no reason to refuse.
        Verdict full = r.read(Padded(r.at(2), r.cap), file);
        EXPECT_TRUE(full.taken) << (full.lines.empty() ? "" : full.lines[0]);
    }
}

// Member names are compared whole: a NUL inside one once cut a placement's name short, so its
// value went unchecked and an empty value was read (found by the ads file fuzz target).
TEST_F(OutsideInputLimitsTest, AdsFileMemberNamesWithANulAreReadWhole) {
    sdksim::AdsBehaviour b;
    std::string error;
    EXPECT_FALSE(sdksim::AdsBehaviour::FromJson(
        nlohmann::json::parse(R"({"placements": {"Int\u0000ial": "bogus"}})"), b, error));
    EXPECT_NE(error.find("must be one of interstitial, rewarded"), std::string::npos) << error;
    ASSERT_TRUE(sdksim::AdsBehaviour::FromJson(
        nlohmann::json::parse(R"({"placements": {"A\u0000B": "rewarded"}})"), b, error))
        << error;
    EXPECT_EQ(b.PlacementFormat(std::string("A\0B", 3)), "rewarded");
    EXPECT_EQ(b.PlacementFormat("A"), "interstitial");
}

// The command line: a bad value ends the start at once with one message; nothing hangs.
TEST_F(OutsideInputLimitsTest, NoCommandLineValueMakesARunHang) {
    TempDir dir;
    const std::string data = (dir.path() / "data").string();
    const std::string deep = (dir.path() / "deep.json").string();
    WriteFile(deep, ScenarioAt(100000));
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--seconds", "nan"}, 2, "--seconds"},
        {{"--seconds", "inf"}, 2, "--seconds"},
        {{"--seconds", "1e999"}, 2, "--seconds"},
        {{"--fps", "nan"}, 2, "--fps"},
        {{"--fps", "100000000000"}, 2, "--fps"},
        {{"--screenshot", "nan:shot.png"}, 2, "--screenshot"},
        {{"--script", deep}, 2, "nested deeper than 64"},
        {{"--ads", deep}, 2, "nested deeper than 64"},
        // An address that is not http or https is refused by the fetch; the game plays on.
        {{"--seconds", "11", "--config-url", "file:///etc/passwd"}, 0, ""},
        {{"--seconds", "11", "--config-url", std::string("http://127.0.0.1/\x01\x7f", 19)}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::Joined(c.args));
        std::vector<std::string> args = {"--headless", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const testsupport::Run run = testsupport::RunBellwood(args, {.limit = 30s});
        if (run.hung) continue;  // a failure already
        ASSERT_TRUE(run.exited) << run.Summary();
        EXPECT_EQ(run.status, c.status);
        const std::string& text = run.err;
        if (c.status != 0) {
            EXPECT_NE(text.find(c.says), std::string::npos) << text.substr(0, 400);
            EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text.substr(0, 400);
        }
    }
}

}  // namespace
