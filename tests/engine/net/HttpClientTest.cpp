#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainLoopExecutor.h"
#include "engine/core/Trace.h"
#include "support/Loopback.h"

namespace bw {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr size_t kMiB = size_t{1} << 20;

// A loopback server with one route per behaviour under test.
class TestServer {
public:
    TestServer() {
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 300 && !stopping_; ++i)
                std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        server_.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kMiB, 'x'), "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2 * kMiB, 'x'), "text/plain");
        });
        // No length announced: 2 MiB in chunks of 64 KiB.
        server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= 2 * kMiB) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 static const std::string chunk(64 * 1024, 'c');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        server_.Get("/hop1", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hop2");
        });
        server_.Get("/hop2", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/ok");
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop");
        });
        server_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/config.json");
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server_.set_logger([this](const httplib::Request&, const httplib::Response&) { ++hits_; });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(2ms);
    }
    ~TestServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Hits() const { return hits_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> hits_{0};
};

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearRecent();
    }
    void TearDown() override { Log::SetEcho(true); }

    // Runs the main loop until `done` is true or `limit` has passed.
    bool Pump(const std::function<bool()>& done, Clock::duration limit = 15s) {
        auto end = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > end) return false;
            executor_.RunPending();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    HttpResult Fetch(HttpClient& client, const std::string& url) {
        std::optional<HttpResult> result;
        client.Get(url, [&](const HttpResult& r) { result = r; });
        EXPECT_FALSE(result.has_value()) << "delivered inside Get";
        EXPECT_TRUE(client.Busy());
        EXPECT_TRUE(Pump([&] { return result.has_value(); })) << url;
        EXPECT_FALSE(client.Busy());
        return result.value_or(HttpResult{0, {}, "never delivered"});
    }

    TestServer server_;
    MainLoopExecutor executor_;
};

TEST_F(HttpTest, ResultsOfTheServersAnswers) {
    struct Case {
        const char* path;
        bool ok;
        long status;
        std::string body;
        const char* errorPart;  // a piece of the error, when one is expected
    };
    const Case cases[] = {
        {"/ok", true, 200, "hello", ""},
        {"/hop1", true, 200, "hello", ""},  // two redirects are followed
        {"/exact", true, 200, std::string(kMiB, 'x'), ""},
        {"/missing", false, 404, "nope", "404"},
        {"/big", false, 200, "", "larger than 1048576 bytes"},
        {"/chunked", false, 200, "", "larger than 1048576 bytes"},
        {"/loop", false, 302, "", "redirect"},
        {"/to-ftp", false, 302, "", "not http or https"},
        {"/to-file", false, 302, "", "not http or https"},
    };
    HttpClient client(executor_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResult r = Fetch(client, server_.Url(c.path));
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
}

// A server that answers something other than HTTP: said as such, not as a redirect (the same
// libcurl code stands for both).
TEST_F(HttpTest, AnAnswerThatIsNotHttpIsNotCalledARedirect) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::thread server([listener] {
        int fd = accept(listener, nullptr, nullptr);
        if (fd < 0) return;
        char request[1024];
        [[maybe_unused]] ssize_t got = recv(fd, request, sizeof request, 0);
        const char answer[] = "SSH-2.0-OpenSSH_9.2\r\n";
        [[maybe_unused]] ssize_t sent = send(fd, answer, sizeof answer - 1, MSG_NOSIGNAL);
        close(fd);
    });
    HttpClient client(executor_);
    HttpResult r = Fetch(client, "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    server.join();
    close(listener);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error.find("redirect"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("not one this client speaks"), std::string::npos) << r.error;
}

TEST_F(HttpTest, RefusedAndTimedOutFetchesEndWithAnError) {
    HttpClient client(executor_, {1000, 300, kMiB, 3});
    HttpResult refused = Fetch(
        client, "http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/");
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(refused.status, 0);

    auto start = Clock::now();
    HttpResult late = Fetch(client, server_.Url("/slow"));
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_FALSE(late.ok());
    EXPECT_NE(late.error.find("timed out"), std::string::npos) << late.error;
    EXPECT_EQ(late.body, "");
}

TEST_F(HttpTest, OnlyHttpAndHttpsAddressesAreFetched) {
    HttpClient client(executor_);
    for (const std::string& url :
         std::vector<std::string>{"ftp://127.0.0.1/config.json", "file:///etc/passwd",
                                  "gopher://127.0.0.1/", "javascript:alert(1)", "127.0.0.1/ok", "",
                                  "http://", std::string("http://127.0.0.1/\0x", 19)}) {
        SCOPED_TRACE(url);
        HttpResult r = Fetch(client, url);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.status, 0);
    }
    EXPECT_EQ(server_.Hits(), 0);
    for (const auto& line : Log::Recent())
        EXPECT_EQ(line.text.find('\0'), std::string::npos) << "a log line with a control character";
}

TEST_F(HttpTest, EveryDeliveredResultIsTracedWithoutThePassword) {
    Trace::SetCapture(true);
    Trace::ClearCaptured();
    {
        HttpClient client(executor_);
        Fetch(client, server_.Url("/ok"));
        std::string secret = server_.Url("/missing");
        secret.replace(secret.find("127.0.0.1"), 0, "player:hunter2@");
        Fetch(client, secret);
        Fetch(client, "ftp://127.0.0.1/");
        Fetch(client, "http://player:hunter2@127.0.0.1:99999999/");  // malformed
    }
    auto events = Trace::Captured("http");
    Trace::SetCapture(false);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["url"], server_.Url("/ok"));
    EXPECT_EQ(events[0]["status"], 200);
    EXPECT_EQ(events[0]["bytes"], 5);
    EXPECT_FALSE(events[0].contains("error"));
    EXPECT_EQ(events[1]["status"], 404);
    EXPECT_EQ(events[1]["error"], "HTTP status 404");
    EXPECT_FALSE(events[1].contains("bytes"));
    EXPECT_EQ(events[2]["status"], 0);
    EXPECT_TRUE(events[2].contains("error"));
    for (const auto& e : events)
        EXPECT_EQ(e.dump().find("hunter2"), std::string::npos);
    for (const auto& line : Log::Recent())
        EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;
}

TEST_F(HttpTest, ADestroyedClientCancelsAndDeliversNothing) {
    bool delivered = false;
    // A fetch in flight: the destructor stops it at once rather than waiting for the server.
    auto client = std::make_unique<HttpClient>(executor_);
    client->Get(server_.Url("/slow"), [&](const HttpResult&) { delivered = true; });
    std::this_thread::sleep_for(50ms);
    auto start = Clock::now();
    client.reset();
    EXPECT_LT(Clock::now() - start, 500ms);

    // A result already posted to the main loop but not yet run.
    client = std::make_unique<HttpClient>(executor_);
    client->Get(server_.Url("/ok"), [&](const HttpResult&) { delivered = true; });
    for (auto end = Clock::now() + 5s; executor_.Pending() == 0 && Clock::now() < end;)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(executor_.Pending(), 1u);
    client.reset();
    executor_.RunPending();
    EXPECT_FALSE(delivered);
}

TEST_F(HttpTest, TheCallbackMayDestroyTheClientAndStartOthers) {
    auto client = std::make_unique<HttpClient>(executor_);
    std::vector<std::string> bodies;
    HttpClient* raw = client.get();
    // The last of the three results releases the client from inside its own callback (which
    // one is last depends on the machine's pace).
    auto arrived = [&](std::string body) {
        bodies.push_back(std::move(body));
        if (bodies.size() == 3) client.reset();
    };
    raw->Get(server_.Url("/ok"), [&](const HttpResult& r) {
        arrived(r.body);
        raw->Get(server_.Url("/missing"), [&](const HttpResult& again) { arrived(again.body); });
    });
    // Two fetches at once on one client.
    raw->Get(server_.Url("/exact"), [&](const HttpResult& r) { arrived(r.ok() ? "exact" : ""); });
    ASSERT_TRUE(Pump([&] { return client == nullptr; }));
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "hello"), 1);
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "exact"), 1);
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "nope"), 1);
}

}  // namespace
}  // namespace bw
