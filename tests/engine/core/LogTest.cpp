// What reaches the terminal and what reaches bellwood.log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "support/TempDir.h"

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LogTest : ::testing::Test {
    testsupport::TempDir dir;
    void TearDown() override {
        bw::Log::CloseFile();
        bw::Log::SetVerbose(false);
        bw::Log::SetEcho(true);
    }
};

// The terminal hears the error lines worth acting on; verbose, every line; the game's own
// debug lines only when verbose; off, nothing.
TEST_F(LogTest, TheTerminalHearsErrorsAndEverythingWhenVerbose) {
    struct Case {
        bool echo, verbose;
        const char* want;
    } cases[] = {
        {true, false, "error: store is full\n"},
        {true, true, "loaded\nerror: store is full\nerror: Pressed\n"},
        {false, true, ""},
    };
    for (const auto& c : cases) {
        bw::Log::SetEcho(c.echo);
        bw::Log::SetVerbose(c.verbose);
        testing::internal::CaptureStderr();
        bw::Log::Info("loaded");
        bw::Log::Error("store is full");
        bw::Log::DebugError("Pressed");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.want) << c.echo << " " << c.verbose;
    }
    // Whatever the terminal hears, the debug line is an error line like any other.
    EXPECT_TRUE(bw::Log::Contains("Pressed", true));
}

// Every line goes to the file; the next run keeps this one's as the old file; a full file
// says so once and takes no more.
TEST_F(LogTest, TheFileKeepsEveryLineThePreviousRunAndItsBound) {
    bw::Log::SetEcho(false);
    std::string error;
    ASSERT_TRUE(bw::Log::OpenFile(dir.path().string(), error)) << error;
    bw::Log::Info("first run");
    bw::Log::DebugError("Pressed");
    ASSERT_TRUE(bw::Log::OpenFile(dir.path().string(), error)) << error;
    bw::Log::Info("second run");
    const auto log = dir.path() / bw::Log::kFileName, old = dir.path() / bw::Log::kOldFileName;
    std::string first = Read(old);
    EXPECT_NE(first.find(" first run\n"), std::string::npos) << first;
    EXPECT_NE(first.find(" error: Pressed\n"), std::string::npos) << first;
    EXPECT_EQ(first.find("second run"), std::string::npos);

    const std::string big(64 * 1024, 'x');
    for (size_t written = 0; written <= bw::Log::kFileLimit; written += big.size())
        bw::Log::Info(big);
    bw::Log::Info("after the limit");
    bw::Log::CloseFile();
    std::string second = Read(log);
    EXPECT_LE(second.size(), bw::Log::kFileLimit + 100);
    EXPECT_NE(second.find(" second run\n"), std::string::npos);
    EXPECT_NE(second.find("bellwood.log is full"), std::string::npos);
    EXPECT_EQ(second.find("after the limit"), std::string::npos);

    // A folder that cannot hold the file: a message, and the game goes on.
    EXPECT_FALSE(bw::Log::OpenFile((dir.path() / "missing" / "deeper").string(), error));
    EXPECT_FALSE(error.empty());
    bw::Log::Info("no file now");
}

}  // namespace
