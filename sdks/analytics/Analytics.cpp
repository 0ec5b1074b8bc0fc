/*
 * Forwards each static call to the current engine's AnalyticsService, and does nothing or answers
 * false when there is none. The data directory is kept apart from the services, in one
 * process-wide slot behind a mutex.
 */
#include "sdks/analytics/Analytics.h"

#include <mutex>

#include "sdks/analytics/AnalyticsService.h"

namespace analyticsdk {
namespace {

struct Directory {
    std::mutex mutex;
    std::string path;
};

// Built on first use, so the directory can be set before there is an engine.
Directory& DataDir() {
    static Directory d;
    return d;
}

}  // namespace

void Analytics::Initialize() {
    if (auto* s = AnalyticsService::Find()) s->Initialize();
}

bool Analytics::IsInitialized() {
    auto* s = AnalyticsService::Find();
    return s && s->initialized();
}

void Analytics::Progression(ProgressionStatus status, const std::string& name1) {
    if (auto* s = AnalyticsService::Find()) s->Send(status, name1, std::nullopt);
}

void Analytics::Progression(ProgressionStatus status, const std::string& name1,
                            const std::string& name2) {
    if (auto* s = AnalyticsService::Find())
        s->Send(status, name1, name2.empty() ? std::nullopt : std::optional<std::string>(name2));
}

void Analytics::SetDataDirectory(const std::string& dir) {
    std::lock_guard lock(DataDir().mutex);
    DataDir().path = dir;
}

// Returns a copy made under the lock, so a later change cannot touch the caller's string.
std::string Analytics::DataDirectory() {
    std::lock_guard lock(DataDir().mutex);
    return DataDir().path;
}

}  // namespace analyticsdk
