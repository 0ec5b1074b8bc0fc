// The bellwood executable's outside contract: options, exit statuses, the trace.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out;  // stdout and stderr together
};

Result RunBellwood(const std::string& args) {
    std::string cmd = std::string(BELLWOOD_BINARY) + " " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

struct CommandLineTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("bw_cli_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
        return (dir / rel).string();
    }
    std::string DataDir() { return "--data-dir " + (dir / "data").string(); }
};

}  // namespace

TEST_F(CommandLineTest, HelpListsTheOptions) {
    Result r = RunBellwood("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt : {"--headless", "--seconds", "--fps", "--data-dir", "--config-url", "--ads",
                            "--trace", "--script", "--autoplay", "--screenshot", "--version"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST_F(CommandLineTest, HeadlessRunTracesTheSceneAndTheQuit) {
    Result r = RunBellwood("--headless --seconds 2 --trace - " + DataDir());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"ev\":\"scene\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"t\":2.0,\"f\":120,\"ev\":\"quit\"}"), std::string::npos) << r.out;
}

TEST_F(CommandLineTest, BadInputEndsWithOneMessage) {
    std::string badScript = Write("bad.json", R"({"steps": [{"at": 1}]})");
    std::string notJson = Write("notjson.json", "{");
    struct Case {
        std::string args;
        int status;
        std::string want;
    } cases[] = {
        {"--no-such-option", 2, "--no-such-option"},
        {"--headless --fps 0", 2, "--fps"},
        {"--headless --seconds -1", 2, "--seconds"},
        {"--headless --script /nonexistent.json", 2, "/nonexistent.json"},
        {"--headless --script " + badScript, 2, "step 0: has no action"},
        {"--headless --script " + notJson, 2, "notjson.json"},
        {"--screenshot nope", 2, "--screenshot"},
        {"--headless --trace /nonexistent/dir/t.jsonl", 2, "cannot open trace file"},
    };
    for (const auto& c : cases) {
        Result r = RunBellwood(c.args + " " + DataDir());
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.want), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST_F(CommandLineTest, MisspelledSceneFieldRefusesToStart) {
    Write("scenes/Boot.scene.json",
          R"({"objects": [{"name": "Canvas", "children": [{"name": "Label",
              "components": [{"type": "UIText", "txet": "Hello"}]}]}]})");
    Result r = RunBellwood("--headless --seconds 1 --scenes-dir " + (dir / "scenes").string() + " " +
                           DataDir());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("Boot.scene.json: /Canvas/Label: UIText.txet: unknown field 'txet'"),
              std::string::npos)
        << r.out;
}
