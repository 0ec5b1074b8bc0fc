// The bellwood executable's outside contract: options, exit statuses, the trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/BellwoodRun.h"

namespace {

using Args = std::vector<std::string>;

// The run's standard output and error together, as a user sees them.
testsupport::Run RunBellwood(const Args& args) {
    // With both streams in `out`, a test can look for a message without knowing which stream
    // carries it, and a check for empty output covers both.
    return testsupport::RunBellwood(args, {.mergeErr = true});
}

// GoogleTest builds a new fixture for each test, so tests share no data directory. Runs inside one
// test do share it, so a later run finds what an earlier one left there.
struct CommandLineTest : ::testing::Test {
    testsupport::RunDir dir;
    // `args` on the test's own data directory.
    Args WithData(Args args) {
        // The pair goes at the end so that it can't come between an option and its value. `args`
        // is a copy, which leaves the caller's list, such as a row of a case table, unchanged.
        args.insert(args.end(), {"--data-dir", dir.data().string()});
        return args;
    }
};

}  // namespace

TEST_F(CommandLineTest, HelpListsTheOptions) {
    testsupport::Run r = RunBellwood({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* opt :
         {"--headless", "--seconds", "--fps", "--data-dir", "--config-url", "--ads", "--trace",
          "--script", "--autoplay", "--screenshot", "--version", "--no-save", "--verbose", "Keys:"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST_F(CommandLineTest, HeadlessRunTracesTheSceneAndTheQuit) {
    testsupport::Run r = RunBellwood(WithData({"--headless", "--seconds", "2", "--trace", "-"}));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"ev\":\"scene\""), std::string::npos) << r.out;
    // Frame 120 at 2.0 s means 60 frames a second when no --fps is given. The whole object is
    // matched as text, so the order of its members and the form of its numbers count too.
    EXPECT_NE(r.out.find("{\"t\":2.0,\"f\":120,\"ev\":\"quit\"}"), std::string::npos) << r.out;
}

// A quiet terminal by default; -v echoes every log line, which bellwood.log always holds.
TEST_F(CommandLineTest, VerboseEchoesTheLogThatTheFileAlwaysHolds) {
    testsupport::Run quiet = RunBellwood(WithData({"--headless", "--seconds", "2"}));
    EXPECT_EQ(quiet.status, 0) << quiet.out;
    EXPECT_EQ(quiet.out, "");
    testsupport::Run loud = RunBellwood(WithData({"--headless", "--seconds", "2", "-v"}));
    EXPECT_EQ(loud.status, 0) << loud.out;
    EXPECT_NE(loud.out.find("GameData"), std::string::npos) << loud.out;
    std::ifstream file(dir.data() / "bellwood.log");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("GameData"), std::string::npos) << log;
}

TEST_F(CommandLineTest, BadInputEndsWithOneMessage) {
    // Valid JSON whose only step has a time but nothing to do; steps are counted from 0, hence
    // "step 0" in the wanted message.
    std::string badScript = dir.Write("bad.json", R"({"steps": [{"at": 1}]})");
    std::string notJson = dir.Write("notjson.json", "{");
    // `want` is only a part of the message, enough to show that it names the option or file at
    // fault.
    struct Case {
        Args args;
        int status;
        std::string want;
    } cases[] = {
        {{"--no-such-option"}, 2, "--no-such-option"},
        {{"--headless", "--fps", "0"}, 2, "--fps"},
        {{"--headless", "--seconds", "-1"}, 2, "--seconds"},
        {{"--headless", "--script", "/nonexistent.json"}, 2, "/nonexistent.json"},
        {{"--headless", "--script", badScript}, 2, "step 0: has no action"},
        {{"--headless", "--script", notJson}, 2, "notjson.json"},
        {{"--screenshot", "nope"}, 2, "--screenshot"},
        {{"--headless", "--trace", "/nonexistent/dir/t.jsonl"}, 2, "cannot open trace file"},
        {{"--headless", "--assets-dir", "/nonexistent/assets"}, 2, "--assets-dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testsupport::Joined(c.args));
        testsupport::Run r = RunBellwood(WithData(c.args));
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.want), std::string::npos) << r.out;
    }
}

TEST_F(CommandLineTest, MisspelledSceneFieldRefusesToStart) {
    std::filesystem::create_directories(dir.path() / "prefabs");  // read beside the scenes
    // The wanted error is built from this nesting: file name, then /Canvas/Label for the object,
    // then UIText.txet for the component and field.
    dir.Write("scenes/Boot.scene.json",
              R"({"objects": [{"name": "Canvas", "children": [{"name": "Label",
              "components": [{"type": "UIText", "txet": "Hello"}]}]}]})");
    testsupport::Run r = RunBellwood(WithData(
        {"--headless", "--seconds", "1", "--scenes-dir", (dir.path() / "scenes").string()}));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("Boot.scene.json: /Canvas/Label: UIText.txet: unknown field 'txet'"),
              std::string::npos)
        << r.out;
}

TEST_F(CommandLineTest, TheAssetsComeFromTheAssetsDirectoryGiven) {
    const auto root = dir.path() / "game";
    std::filesystem::create_directories(root / "prefabs");
    // The misspelled field is a probe: its error prints the full path of the scene that was read,
    // which proves the directory used.
    dir.Write(
        "game/scenes/Boot.scene.json",
        R"({"objects": [{"name": "Canvas", "components": [{"type": "UIText", "txet": ""}]}]})");
    testsupport::Run r =
        RunBellwood(WithData({"--headless", "--seconds", "1", "--assets-dir", root.string()}));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find((root / "scenes" / "Boot.scene.json").string() +
                         ": /Canvas: UIText.txet: unknown field 'txet'"),
              std::string::npos)
        << r.out;
}
