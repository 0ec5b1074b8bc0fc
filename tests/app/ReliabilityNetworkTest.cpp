// Network faults on the configuration fetch, against loopback servers started here: whatever
// the server does, the boot screen opens the main menu at 10 s, every setting takes its
// fallback, and no thread of the fetch outlives the run.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "monetization/ConfigDownload.h"
#include "monetization/ServerIntegrationManager.h"
#include "reliability/GameRig.h"
#include "support/BellwoodRun.h"
#include "support/Loopback.h"
#include "support/QuietLog.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using reliability::GameRig;
using testsupport::TempDir;
using Clock = std::chrono::steady_clock;

// What a server would send if the game used it: the secondary network first and no main-menu
// banner. Seeing either in the settings means a faulty answer was taken.
const std::string kDocument = R"({"PI1": "Unity", "MainMenuB": "false"})";

// A raw TCP server on the loopback interface for the faults that need control of the socket.
class RawServer {
public:
    enum class Mode {
        Silent,  // accepts and never answers
        Drip,    // answers one byte a second
    };

    explicit RawServer(Mode mode) : mode_(mode) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_, 16);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~RawServer() {
        stop_ = true;
        thread_.join();
        for (const Client& c : clients_)
            close(c.fd);
        close(listen_);
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    int Accepted() const { return accepted_; }

private:
    struct Client {
        int fd;
        size_t sent;
        Clock::time_point next;
    };

    void Run() {
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
            "Content-Length: " +
            std::to_string(kDocument.size()) + "\r\n\r\n" + kDocument;
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                int fd = accept(listen_, nullptr, nullptr);
                if (fd >= 0) {
                    clients_.push_back({fd, 0, Clock::now() + 1s});
                    ++accepted_;
                }
            }
            if (mode_ != Mode::Drip) continue;
            for (Client& c : clients_) {
                if (c.sent >= answer.size() || Clock::now() < c.next) continue;
                send(c.fd, answer.data() + c.sent, 1, MSG_NOSIGNAL);
                ++c.sent;
                c.next += 1s;
            }
        }
    }

    Mode mode_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::vector<Client> clients_;  // the server thread's own
    std::thread thread_;
};

// An HTTP (or, with a certificate, HTTPS) server on the loopback interface with one route per
// faulty answer.
class FaultServer {
public:
    FaultServer() : FaultServer(std::make_unique<httplib::Server>(), "http") {}

    // A TLS server whose certificate nobody signed.
    static std::unique_ptr<FaultServer> SelfSigned(const fs::path& dir) {
        const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + cert + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return nullptr;
        auto server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        if (!server->is_valid()) return nullptr;
        return std::unique_ptr<FaultServer>(new FaultServer(std::move(server), "https"));
    }

    ~FaultServer() {
        server_->stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    FaultServer(std::unique_ptr<httplib::Server> server, std::string scheme)
        : server_(std::move(server)), scheme_(std::move(scheme)) {
        auto& s = *server_;
        s.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kDocument, "application/json");
        });
        s.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(kDocument, "application/json");
        });
        s.Get("/html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>502 Bad Gateway</body></html>", "text/html");
        });
        s.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
            const size_t depth = 100000;
            res.set_content(R"({"PI1": "Unity", "x": )" + std::string(depth, '[') +
                                std::string(depth, ']') + "}",
                            "application/json");
        });
        // Ten megabytes, announced, then the same without a length (chunked).
        s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            std::string body = kDocument;
            body.resize(10u << 20, ' ');
            res.set_content(body, "application/json");
        });
        s.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/json", [](size_t offset, httplib::DataSink& sink) {
                    if (offset >= (10u << 20)) {
                        sink.done();
                        return true;
                    }
                    static const std::string chunk = kDocument + std::string(65536, ' ');
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        s.Get("/loop",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        s.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/config.json");
        });
        // One request per connection: stopping never waits for an idle client.
        s.set_keep_alive_max_count(1);
        port_ = s.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        for (int i = 0; i < 500 && !server_->is_running(); ++i)
            std::this_thread::sleep_for(2ms);
    }

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback port with nobody listening.
std::string RefusedUrl() {
    return "http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/config";
}

int ConfigErrorLines() {
    int n = 0;
    for (const auto& line : bw::Log::Recent())
        if (line.error && line.text.starts_with("monetization configuration ignored")) ++n;
    return n;
}

class NetworkFaultTest : public ::testing::Test {
protected:
    testsupport::QuietLog quiet_{testsupport::QuietLog::kCaptureTrace};

    struct Outcome {
        double menuAt = -1;           // game time the main menu finished loading
        bool handedOver = false;      // the ad networks were started
        std::string difference;       // settings that are not at their fallback
        nlohmann::ordered_json http;  // the fetch's trace event
        int configErrors = 0;
        double fetchSeconds = 0;  // wall time from the boot to the hand-over
        int threadsDuring = 0;    // threads more than before the launch, once the fetch started
        int threadsLeft = 0;      // threads more than before the launch, after it ended
    };

    // One launch of the game against `url`, to the main menu and until the ad networks start.
    Outcome Launch(const std::string& url, const bw::HttpClient::Options& options,
                   std::chrono::milliseconds limit = 5s) {
        Outcome out;
        bw::Trace::ClearCaptured();
        bw::Log::ClearRecent();
        const int threadsBefore = reliability::SteadyThreadCount();
        {
            TempDir data;
            GameRig game(data.path());
            game.engine.Service<ConfigDownload>().SetOptions(options);
            ServerIntegrationManager::SetUrlOverride(url);
            const auto start = Clock::now();
            EXPECT_TRUE(game.Boot());
            game.engine.Frame(GameRig::kFrame);
            out.threadsDuring = reliability::ThreadCount() - threadsBefore;
            auto handedOver = [] {
                auto manager = MonetizationCorvane::MonetizationManager::instance;
                return manager && manager->unity != nullptr;
            };
            if (limit > 5s) {
                // Real-time pace: the game clock runs at most a little ahead of the wall clock.
                game.RunUntil(
                    [&] {
                        std::this_thread::sleep_for(8ms);
                        return handedOver() && game.now() > 10.5;
                    },
                    limit);
            } else {
                game.RunUntil(10.5);
                game.RunUntil(handedOver, limit);
            }
            out.fetchSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            out.menuAt = reliability::SceneLoadedAt("MainMenu");
            out.handedOver = handedOver();
            if (out.handedOver)
                out.difference = reliability::SettingsDifference(
                    MonetizationCorvane::MonetizationManager::instance->MData,
                    reliability::Fallbacks());
            auto http = bw::Trace::Captured("http");
            if (http.size() == 1) out.http = http[0];
            EXPECT_EQ(http.size(), 1u) << "one fetch per launch";
            out.configErrors = ConfigErrorLines();
        }
        out.threadsLeft = reliability::SettleThreads(threadsBefore) - threadsBefore;
        return out;
    }

    static constexpr bw::HttpClient::Options kShort{500, 1500, size_t{1} << 20, 3};
};

TEST_F(NetworkFaultTest, EveryFaultOpensTheMenuAtTenWithEveryFallback) {
    TempDir certs;
    FaultServer http;
    auto https = FaultServer::SelfSigned(certs.path());
    ASSERT_TRUE(https) << "cannot make a self-signed certificate with openssl";
    RawServer silent(RawServer::Mode::Silent);
    RawServer drip(RawServer::Mode::Drip);

    struct Case {
        const char* name;
        std::string url;
        bool bodyRefused;  // the body arrived but is no document: one error line
    };
    const Case cases[] = {
        {"refused port", RefusedUrl(), false},
        {"accepts and never answers", silent.Url(), false},
        {"one byte a second", drip.Url(), false},
        {"10 MB body", http.Url("/huge"), false},
        {"10 MB body without a length", http.Url("/huge-chunked"), false},
        {"redirect loop", http.Url("/loop"), false},
        {"redirect to file:", http.Url("/to-file"), false},
        {"redirect to ftp:", http.Url("/to-ftp"), false},
        {"status 500", http.Url("/error"), false},
        {"not JSON", http.Url("/html"), true},
        {"JSON nested 100000 deep", http.Url("/deep"), true},
        {"self-signed certificate", https->Url("/config"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = Launch(c.url, kShort);
        EXPECT_NEAR(o.menuAt, 10.0, 2.5 * GameRig::kFrame);
        ASSERT_TRUE(o.handedOver) << "the ad networks start whatever the fetch did";
        EXPECT_EQ(o.difference, "") << "settings not at their fallback";
        EXPECT_EQ(o.configErrors, c.bodyRefused ? 1 : 0);
        EXPECT_EQ(o.http.contains("error"), !c.bodyRefused) << o.http.dump();
        EXPECT_LT(o.fetchSeconds, 4.0) << "the short time-outs bound every fetch";
        EXPECT_GE(o.threadsDuring, 1) << "the fetch runs on a worker";
        EXPECT_EQ(o.threadsLeft, 0) << "threads outlived the run";
    }
    EXPECT_GE(silent.Accepted(), 1);
    EXPECT_GE(drip.Accepted(), 1);

    // The served document itself is taken, so the faults above were the only difference.
    Outcome served = Launch(http.Url("/config"), kShort);
    EXPECT_EQ(served.difference, "PI1, MainMenuB");
}

// With the client's real settings a server that never answers is given up after the 10 s total
// time-out, while the menu has opened at 10 s of game time all the same.
TEST_F(NetworkFaultTest, TheRealTimeOutsEndASilentServerWithinTenSeconds) {
    RawServer silent(RawServer::Mode::Silent);
    Outcome o = Launch(silent.Url(), bw::HttpClient::kDefaults, 20s);
    EXPECT_NEAR(o.menuAt, 10.0, 2.5 * GameRig::kFrame);
    ASSERT_TRUE(o.handedOver);
    EXPECT_EQ(o.difference, "");
    EXPECT_GT(o.fetchSeconds, 9.0);
    EXPECT_LT(o.fetchSeconds, 13.0);
    EXPECT_NE(o.http.value("error", "").find("imed out"), std::string::npos) << o.http.dump();
    EXPECT_EQ(o.threadsLeft, 0);
}

// A headless run's clock waits for the fetch, but never longer than its time-outs: against a
// server that never answers, the real executable gives up after the 10 s total time-out, at the
// same frame as ever, and plays on to its quit with the menu shown.
TEST_F(NetworkFaultTest, AHeadlessRunWaitsForAHangingFetchOnlyUntilItsTimeOut) {
    RawServer silent(RawServer::Mode::Silent);
    testsupport::RunDir dir;
    testsupport::Played run = dir.Play(10.5, {"--config-url", silent.Url()}, {.limit = 60s});
    if (run.hung) return;  // a failure already: the game did not quit
    ASSERT_TRUE(run.exited) << run.Summary();
    EXPECT_EQ(run.status, 0) << run.Summary();
    EXPECT_GT(run.seconds, 9.0) << "the clock did not wait for the fetch";
    EXPECT_LT(run.seconds, 30.0) << "the wait outlasted the fetch's time-outs";
    EXPECT_GE(silent.Accepted(), 1);

    bool menu = false, quit = false;
    int httpFrame = -1;
    for (const auto& e : run.events) {
        menu = menu || (e.value("ev", "") == "scene" && e.value("name", "") == "MainMenu");
        quit = quit || e.value("ev", "") == "quit";
        if (e.value("ev", "") == "http") {
            httpFrame = e.value("f", -1);
            EXPECT_NE(e.value("error", "").find("imed out"), std::string::npos) << e.dump();
        }
    }
    EXPECT_TRUE(menu);
    EXPECT_TRUE(quit);
    EXPECT_EQ(httpFrame, 2) << "the fetch starts in the first frame and ends before the second";
}

// The same answer gives the same run: however long the server takes, the configuration lands
// in the same frame, so the whole trace (ad networks included) is the same every time.
TEST_F(NetworkFaultTest, TheSameAnswerGivesTheSameTraceHoweverSlowTheServer) {
    std::atomic<int> delayMs{0};
    httplib::Server server;
    server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        res.set_content(kDocument, "application/json");
    });
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/config";

    std::vector<nlohmann::json> first;
    for (int delay : {0, 700, 250}) {
        SCOPED_TRACE("answer after " + std::to_string(delay) + " ms");
        delayMs = delay;
        testsupport::RunDir dir;  // a first launch each time
        testsupport::Played run = dir.Play(12, {"--config-url", url}, {.limit = 120s});
        ASSERT_TRUE(run.Clean()) << run.Summary();
        bool adsStarted = false;
        for (const auto& e : run.events)
            adsStarted = adsStarted || (e.value("ev", "") == "ad" && e.value("op", "") == "init");
        EXPECT_TRUE(adsStarted) << "the ad networks started within the run";
        if (first.empty()) {
            first = run.events;
            continue;
        }
        ASSERT_EQ(run.events.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i)
            ASSERT_EQ(run.events[i], first[i]) << "event " << i;
    }
    server.stop();
    serving.join();
}

}  // namespace
