/*
 * Turns each progression event into a trace entry and a JSON line for the analytics file. Send
 * traces at once, then writes the line or queues it until Initialize flushes the queue in order.
 * Write opens the file on demand, follows changes of the data directory and remembers the path
 * that failed, so that an error is not repeated for each event.
 */
#include "sdks/analytics/AnalyticsService.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "sdks/SdkSupport.h"
#include "sdks/analytics/Analytics.h"

namespace analyticsdk {

AnalyticsService::AnalyticsService(bw::Engine& engine) : engine_(engine) {}

AnalyticsService::~AnalyticsService() {
    CloseFile();
}

AnalyticsService* AnalyticsService::Find() {
    return sdksim::CurrentService<AnalyticsService>("analytics");
}

void AnalyticsService::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    auto waiting = std::move(queued_);
    queued_.clear();
    for (const auto& line : waiting)
        Write(line);
}

void AnalyticsService::Send(ProgressionStatus status, const std::string& p1,
                            std::optional<std::string> p2) {
    if (bw::Trace::Enabled()) {
        nlohmann::ordered_json m = {{"status", StatusName(status)}, {"p1", p1}};
        if (p2) m["p2"] = *p2;
        bw::Trace::Event("analytics", std::move(m));
    }
    // The time is taken at sending, so a queued event keeps its own. Four decimals stay: 12.345678
    // is scaled to 123456.78, rounded to 123457 and stored as 12.3457.
    nlohmann::ordered_json line = {{"t", std::round(engine_.unscaledTime() * 1e4) / 1e4},
                                   {"status", StatusName(status)},
                                   {"p1", p1}};
    if (p2) line["p2"] = std::move(*p2);
    if (initialized_) {
        Write(line);
        return;
    }
    // The queue keeps the earliest events; later ones are left out of the file, with a single
    // error line per service.
    if (queued_.size() >= kMaxQueued) {
        if (!overflowReported_)
            bw::Log::Error("analytics: too many events before the SDK started; dropping the rest");
        overflowReported_ = true;
        return;
    }
    queued_.push_back(std::move(line));
}

void AnalyticsService::Write(const nlohmann::ordered_json& line) {
    std::string dir = Analytics::DataDirectory();
    if (dir.empty()) return;
    std::string path = (std::filesystem::path(dir) / Analytics::kFileName).string();
    if (path != filePath_) {
        CloseFile();
        filePath_ = path;
    }
    if (!file_) {
        // Only the latest failed path is barred, so another directory still gets its own attempt.
        if (path == failedPath_) return;
        std::error_code ec;
        // An error here is not reported by itself: if the directory is missing, the open below
        // fails and logs.
        std::filesystem::create_directories(dir, ec);
        file_ = std::fopen(path.c_str(), "ab");
        if (!file_) {
            // Saved first, since building the message and logging may change errno.
            int err = errno;
            failedPath_ = path;
            bw::Log::Error("analytics: cannot write '" + path + "': " + std::strerror(err));
            return;
        }
    }
    // Invalid UTF-8 in a name is replaced rather than thrown on.
    std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    // Flushing each line hands it to the system at once and brings write errors to light here.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        int err = errno;
        failedPath_ = path;
        CloseFile();
        filePath_ = path;
        bw::Log::Error("analytics: writing '" + path + "' failed: " + std::strerror(err));
    }
}

void AnalyticsService::CloseFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace analyticsdk
