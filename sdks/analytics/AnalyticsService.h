#pragma once
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdks/analytics/ProgressionStatus.h"

namespace analyticsdk {

// The analytics SDK's state in one engine: started or not, the events waiting for the start,
// and the open analytics file. Internal to the SDK: game code uses Analytics.
class AnalyticsService : public bw::EngineService {
public:
    explicit AnalyticsService(bw::Engine& engine);
    ~AnalyticsService() override;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // The current engine's service (made on first use); null, after one error line, without an
    // engine.
    static AnalyticsService* Find();

    void Initialize();
    bool initialized() const { return initialized_; }
    void Send(ProgressionStatus status, const std::string& p1, std::optional<std::string> p2);

    size_t queued() const { return queued_.size(); }
    // Events kept before the start; a game that never starts the SDK can't grow without end.
    static constexpr size_t kMaxQueued = 10000;

private:
    void Write(const nlohmann::ordered_json& line);
    void CloseFile();

    bw::Engine& engine_;
    bool initialized_ = false;
    std::vector<nlohmann::ordered_json> queued_;
    bool overflowReported_ = false;
    FILE* file_ = nullptr;
    std::string filePath_;
    std::string failedPath_;  // not retried, so that a bad directory costs one error line
};

}  // namespace analyticsdk
