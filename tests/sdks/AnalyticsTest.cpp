/*
 * Checks that analytics events end up as one JSON object per line in a file under the data
 * directory, and in the trace as well. Events sent before Analytics::Initialize wait in a bounded
 * queue and are written once the SDK starts, each with the game time at which it was sent. The
 * fixture points the SDK at a temporary directory and Lines parses the file back, while Run moves
 * the clock that supplies the timestamps.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdks/analytics/Analytics.h"
#include "sdks/analytics/AnalyticsService.h"
#include "tests/sdks/SdkFixture.h"

using analyticsdk::Analytics;
using analyticsdk::ProgressionStatus;

namespace {

struct AnalyticsSdkTest : SdkFixture {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("bw_analytics_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    AnalyticsSdkTest() {
        // Leftovers under the same name would add lines to the counts. The data directory is not
        // created here either, so the SDK has to make it when it first writes.
        std::filesystem::remove_all(dir);
        Analytics::SetDataDirectory((dir / "data").string());
    }
    ~AnalyticsSdkTest() override {
        // The setting is static and holds across engines, so it must not keep pointing at a
        // directory that is about to be removed.
        Analytics::SetDataDirectory("");
        std::filesystem::remove_all(dir);
    }
    // A file that does not exist yet gives an empty list, since the first getline fails. A line
    // that is not valid JSON makes parse throw, which fails the test.
    std::vector<nlohmann::json> Lines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "data" / Analytics::kFileName);
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

}  // namespace

TEST_F(AnalyticsSdkTest, EventsBeforeTheStartWaitAndEveryEventIsOneLine) {
    Run(0.5);
    Analytics::Progression(ProgressionStatus::Start, "First_Loading");
    EXPECT_TRUE(Lines().empty());
    Run(1.0);
    Analytics::Initialize();
    Analytics::Progression(ProgressionStatus::Complete, "Mode Free", "Level3Completed");
    Analytics::Progression(ProgressionStatus::Fail, "Mode Free", "");

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    // The event was sent at 0.5 and written by Initialize at 0.5 + 1.0 = 1.5, yet its line says
    // 0.5.
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"t":0.5,"status":"Start","p1":"First_Loading"})"))
        << "an event keeps the time it was sent";
    EXPECT_EQ(lines[1],
              nlohmann::json::parse(
                  R"({"t":1.5,"status":"Complete","p1":"Mode Free","p2":"Level3Completed"})"));
    // An empty second part leaves the member out instead of writing an empty text.
    EXPECT_FALSE(lines[2].contains("p2"));

    auto traced = bw::Trace::Captured("analytics");
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_EQ(traced[0]["status"], "Start");
    EXPECT_EQ(traced[0]["p1"], "First_Loading");
    EXPECT_FALSE(traced[0].contains("p2"));
    EXPECT_EQ(traced[1]["p2"], "Level3Completed");

    // A second run appends to the same file.
    bw::Engine next;
    // Three lines from the first engine plus this one make four, so starting the SDK must not
    // truncate the file.
    Analytics::Initialize();
    Analytics::Progression(ProgressionStatus::Start, "Main_Menu");
    EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(AnalyticsSdkTest, ADataDirectoryThatCannotBeWrittenLosesOnlyTheFileLine) {
    // A file where the directory should be: refused even to root.
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "data") << "not a directory";
    Analytics::Initialize();
    Analytics::Progression(ProgressionStatus::Start, "Main_Menu");
    Analytics::Progression(ProgressionStatus::Start, "Mode_Selection");
    // The trace does not depend on the file: both events arrive there although neither line could
    // be written.
    EXPECT_EQ(bw::Trace::Captured("analytics").size(), 2u);
    int errors = 0;
    // Calling rfind with position 0 tests whether the text starts with the prefix.
    for (const auto& l : bw::Log::Recent())
        if (l.error && l.text.rfind("analytics: cannot write", 0) == 0) ++errors;
    EXPECT_EQ(errors, 1) << "one error line, not one per event";

    // Once the directory is fixed (here: another one), lines are written again.
    Analytics::SetDataDirectory((dir / "other").string());
    // No second Initialize is needed after the directory changes. This event is the first line of
    // the new file, so the two lost ones are not written later.
    Analytics::Progression(ProgressionStatus::Start, "Level_Selection");
    std::ifstream in(dir / "other" / Analytics::kFileName);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_NE(line.find("Level_Selection"), std::string::npos);
}

TEST_F(AnalyticsSdkTest, AnSdkThatNeverStartsKeepsABoundedQueue) {
    // Initialize is not called, so nothing drains the queue; the last ten events are dropped and
    // share a single error line.
    for (size_t i = 0; i < analyticsdk::AnalyticsService::kMaxQueued + 10; ++i)
        Analytics::Progression(ProgressionStatus::Start, "x");
    EXPECT_EQ(engine.Service<analyticsdk::AnalyticsService>().queued(),
              analyticsdk::AnalyticsService::kMaxQueued);
    EXPECT_EQ(bw::Log::Count("analytics: too many events before the SDK started; dropping the rest",
                             true),
              1);
}
