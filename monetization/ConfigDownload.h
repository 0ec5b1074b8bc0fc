#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"

// The configuration fetch of this run. It belongs to the engine rather than to the boot-scene
// component that starts it, so a slow or unreachable server never holds the boot screen up and
// the answer still arrives after that scene has been replaced.
class ConfigDownload : public bw::EngineService {
public:
    explicit ConfigDownload(bw::Engine& engine);
    ~ConfigDownload() override;

    // The configuration step runs once per run: true for the first caller only.
    bool Claim();

    // One GET of `url`; `done` gets the body on the main loop, empty when the fetch failed in
    // any way (error status included).
    void Fetch(const std::string& url, std::function<void(const std::string& body)> done);

    // Waits (in wall time) until the fetch in flight has its answer, which the next frame
    // delivers; bounded by the fetch's own time-outs. Headless runs call it before each frame,
    // so the answer always lands in the same frame however slow the server is: the same answer
    // gives the same run.
    // `stop` is asked every tenth of a second and ends the wait early when it says so.
    void WaitForAnswer(const std::function<bool()>& stop);

    // Client settings for the fetch (tests shorten the time-outs).
    void SetOptions(const bw::HttpClient::Options& options);

private:
    bw::Engine& engine_;
    bw::HttpClient::Options options_ = bw::HttpClient::kDefaults;
    std::unique_ptr<bw::HttpClient> client_;
    bool claimed_ = false;
};
