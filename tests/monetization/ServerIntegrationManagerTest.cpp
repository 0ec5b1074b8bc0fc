/*
 * Runs the configuration step against a small HTTP server on the loopback interface and checks
 * which values reach the manager's MData. A test boots the manager and the step, then pumps engine
 * frames until manager->unity is set, which marks the hand-over to the ad networks. Downloads take
 * real time while the engine advances only through Frame(), so the waiting loops mix both clocks.
 * A good answer replaces only the values it names; a failed one leaves the fallbacks, and the
 * networks start either way.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "AdsTestRig.h"
#include "monetization/ConfigDownload.h"
#include "monetization/ServerIntegrationManager.h"
#include "monetization/UnityMonetization.h"
#include "support/Loopback.h"

namespace {

using namespace adstest;
using namespace std::chrono_literals;

// A configuration server on the loopback interface.
class ConfigServer {
public:
    ConfigServer() {
        // Status and body are captured by value because the handlers run long after this
        // constructor's locals are gone.
        auto serve = [this](const char* path, int status, std::string body) {
            server_.Get(path, [status, body](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                res.set_content(body, "application/json");
            });
        };
        // The lower-case key must still reach PI1, where "Unity" becomes 0, and the string "false"
        // must turn MainMenuB off.
        serve("/unity", 200, R"({"pi1": "Unity", "MainMenuB": "false", "Extra": "ignored"})");
        // Reading this body would turn PI1 into 0, so the expected 1 shows that a 404 answer is
        // dropped even when its content is well formed.
        serve("/missing", 404, R"({"PI1": "Unity"})");
        serve("/empty", 200, "");
        serve("/garbage", 200, "<html>not a document</html>");
        // This and the array below are valid JSON but not objects, and both must be refused as a
        // configuration.
        serve("/null", 200, "null");
        serve("/array", 200, R"(["PI1", "Unity"])");
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Up to 100 waits of 10 ms hold the answer back for at least a second; testing
            // stopping_ in each round lets shutdown cut that short.
            for (int i = 0; i < 100 && !stopping_; ++i)
                std::this_thread::sleep_for(10ms);
            res.set_content(R"({"PI1": "SimpleLow"})", "application/json");
        });
        // One request per connection: stopping never waits for an idle client.
        server_.set_keep_alive_max_count(1);
        // Binding before the thread starts makes port_ valid for Url() as soon as the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~ConfigServer() {
        // Set before stop() so that a /slow handler still in its loop leaves early; the join must
        // come last, while server_ still exists for the thread.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    // Written by the test thread and read by a request handler on another thread, hence atomic.
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

// The configuration's address on a loopback port with nobody listening.
std::string RefusedUrl() {
    return "http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/config.json";
}

class ServerIntegrationManagerTest : public AdsTestRig {
protected:
    // The boot scene's two components: the mediation manager, then the configuration step.
    ServerIntegrationManager* Boot(const std::string& url) {
        Create();
        auto* s = engine.CreateObject("Server")->AddComponent<ServerIntegrationManager>();
        // Set before the first Frame(), because the step may act on its address in that very
        // frame.
        s->URL = url;
        return s;
    }
    // Frames until the ad networks have been started, for at most `limit` of wall time.
    bool WaitForHandOver(std::chrono::milliseconds limit = 5000ms) {
        // The limit is wall time: each pass adds 1/60 s of engine time but sleeps only about 1 ms,
        // so engine time says little about how long the download has had.
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            engine.Frame(1.0 / 60.0);
            if (manager->unity) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    // Only PI1 and MainMenuB vary between the served answers; the other values must stay at their
    // fallbacks, which catches an answer that overwrites more than it names.
    void ExpectFallbacksBut(int pi1, bool mainMenuBanner) {
        EXPECT_EQ(manager->MData.PI1, pi1);
        EXPECT_EQ(manager->MData.PI2, 2);
        EXPECT_EQ(manager->MData.PI7, 0);
        EXPECT_EQ(manager->MData.PR1, 1);
        EXPECT_FALSE(manager->MData.isTesting);
        EXPECT_EQ(manager->MData.MainMenuB, mainMenuBanner);
        EXPECT_TRUE(manager->MData.PlayBtnInt);
        EXPECT_TRUE(manager->MData.OtherSceneBB);
    }
};

TEST_F(ServerIntegrationManagerTest, NoAddressStartsTheNetworksWithEveryFallbackAtOnce) {
    Boot("");
    engine.Frame(1.0 / 60.0);
    ASSERT_TRUE(manager->unity) << "handed over in the start frame";
    ExpectFallbacksBut(1, true);
    EXPECT_TRUE(bw::Trace::Captured("http").empty()) << "nothing fetched";
}

// Feeds each kind of answer to a new engine and checks the values, the hand-over and the error
// log. An error line is expected only when a 200 answer has a non-empty body that is no object.
// The /slow answer names SimpleLow, which would give PI1 6, so the expected 1 proves it was given
// up.
TEST_F(ServerIntegrationManagerTest, DownloadOutcomes) {
    ConfigServer server;
    struct Case {
        std::string url;
        int pi1;
        bool mainMenuBanner;
        bool errorLine;  // the body was refused as a document
    };
    const Case cases[] = {
        {server.Url("/unity"), 0, false, false}, {server.Url("/missing"), 1, true, false},
        {RefusedUrl(), 1, true, false},          {server.Url("/slow"), 1, true, false},  // time-out
        {server.Url("/empty"), 1, true, false},  {server.Url("/garbage"), 1, true, true},
        {server.Url("/null"), 1, true, true},    {server.Url("/array"), 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Without this, error lines from an earlier case would be counted again below.
        bw::Log::ClearRecent();
        // A fresh launch each time: its own engine, SDKs and configuration step.
        bw::Engine launch;
        // Set before the scene loads, so the options are in place when the step starts its
        // download.
        launch.Service<ConfigDownload>().SetOptions({300, 500, size_t{1} << 20, 3});
        launch.RegisterSceneBuilder("Boot", [&](bw::Scene& s, std::string&) {
            auto* m = s.CreateObject("Monetization")->AddComponent<MonetizationManager>();
            m->Gdata = gdata;
            s.CreateObject("Server")->AddComponent<ServerIntegrationManager>()->URL = c.url;
            return true;
        });
        ASSERT_TRUE(launch.LoadSceneNow("Boot"));
        manager = MonetizationManager::instance.get();
        auto end = std::chrono::steady_clock::now() + 5s;
        // WaitForHandOver() cannot be used here, as it drives the fixture's engine and not this
        // one.
        while (!manager->unity && std::chrono::steady_clock::now() < end) {
            launch.Frame(1.0 / 60.0);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(manager->unity) << "the ad networks start whatever the fetch did";
        ExpectFallbacksBut(c.pi1, c.mainMenuBanner);
        int errors = 0;
        for (auto& line : bw::Log::Recent())
            if (line.error && line.text.starts_with("monetization configuration ignored")) ++errors;
        EXPECT_EQ(errors, c.errorLine ? 1 : 0);
        // The component belongs to launch, which is destroyed at the end of this pass, so the
        // fixture must not keep pointing at it.
        manager = nullptr;
    }
}

TEST_F(ServerIntegrationManagerTest, TheAnswerStillCountsAfterTheBootSceneIsGone) {
    ConfigServer server;
    auto* step = Boot(server.Url("/slow"));
    engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(manager->unity);
    // The request is under way by now, as the previous frame did not hand over; removing the
    // step's object must not cancel it.
    bw::Destroy(step->gameObject());
    engine.Frame(1.0 / 60.0);
    ASSERT_TRUE(WaitForHandOver());
    // SimpleLow maps to 6 while the fallback is 1, so this value can only come from the late
    // answer.
    EXPECT_EQ(manager->MData.PI1, 6);
}

TEST_F(ServerIntegrationManagerTest, TheCommandLineAddressWinsOverTheScene) {
    ConfigServer server;
    // Must precede Boot() and the first frame, so that the override is known when the step picks
    // its address.
    ServerIntegrationManager::SetUrlOverride(server.Url("/unity"));
    Boot(RefusedUrl());
    ASSERT_TRUE(WaitForHandOver());
    EXPECT_EQ(manager->MData.PI1, 0);
    auto http = bw::Trace::Captured("http");
    // A single request shows that the scene's address was not tried at all, neither first nor as a
    // second attempt.
    ASSERT_EQ(http.size(), 1u);
    EXPECT_EQ(http[0]["url"], server.Url("/unity"));
    EXPECT_EQ(http[0]["status"], 200);
}

// With PI1 "Unity" the secondary network serves the first interstitial.
TEST_F(ServerIntegrationManagerTest, ServedConfigurationPutsTheSecondaryNetworkFirst) {
    ConfigServer server;
    Boot(server.Url("/unity"));
    ASSERT_TRUE(WaitForHandOver());
    // Gives both SDKs engine time to initialize and load, since an interstitial that is not ready
    // could not be shown first.
    Run(2.5);
    manager->ShowInterstitial(manager->MData.PlayBtnInt);
    auto shows = Ads("show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["sdk"], "secondary");
    EXPECT_EQ(shows[0]["unit"], kUnityInt);
}

}  // namespace
