// The browser's HTTP client: the same contract as the desktop one (see HttpClient.h), on the
// page's fetch(), which lets the body be counted as it arrives, the final address after
// redirects be checked and a fetch be cancelled. No thread: fetches are asynchronous and their
// results reach the main loop through the executor.
#include "engine/net/HttpClient.h"

#include <emscripten.h>

#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainLoopExecutor.h"
#include "engine/core/Trace.h"

extern "C" {
// In bellwood_web.js.
void bw_web_http_get(int id, const char* url, int connectMs, int totalMs, int maxBytes,
                     int maxRedirects);
void bw_web_http_cancel(int id);
int bw_web_http_check_url(const char* url, char* shown, int shownSize);
}

namespace bw {

struct HttpClient::Shared {
    int pending = 0;
};

namespace {

struct Pending {
    MainLoopExecutor* executor;
    std::weak_ptr<void> shared;
    HttpClient::Done done;
    std::string shownUrl;
    const void* owner;
};

std::map<int, Pending>& InFlight() {
    static std::map<int, Pending> requests;
    return requests;
}

int g_nextId = 1;

std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

void Post(MainLoopExecutor& executor, std::weak_ptr<void> shared, HttpClient::Done done,
          std::string url, HttpResult result) {
    executor.Post([weak = std::move(shared), done = std::move(done), url = std::move(url),
                   result = std::move(result)] {
        auto alive = weak.lock();
        if (!alive) return;                 // the client is gone: its results are dropped
        --*static_cast<int*>(alive.get());  // the client's count of fetches not delivered
        if (Trace::Enabled()) {
            Trace::Members m = {{"url", url}, {"status", result.status}};
            if (result.error.empty())
                m["bytes"] = result.body.size();
            else
                m["error"] = result.error;
            Trace::Event("http", std::move(m));
        }
        if (!result.error.empty()) Log::Info("http: GET " + url + " failed: " + result.error);
        if (done) done(result);
    });
}

}  // namespace

struct HttpClient::Worker {};

HttpClient::HttpClient(MainLoopExecutor& executor, Options options)
    : executor_(executor), options_(options), shared_(std::make_shared<Shared>()) {}

HttpClient::~HttpClient() {
    // Cancels this client's fetches; results already posted find no client and are dropped.
    auto& all = InFlight();
    for (auto it = all.begin(); it != all.end();) {
        if (it->second.owner == this) {
            bw_web_http_cancel(it->first);
            it = all.erase(it);
        } else {
            ++it;
        }
    }
    shared_.reset();
}

void HttpClient::Get(const std::string& url, Done done) {
    ++shared_->pending;
    Options o = options_;
    if (o.connectTimeoutMs <= 0) o.connectTimeoutMs = kDefaults.connectTimeoutMs;
    if (o.totalTimeoutMs <= 0) o.totalTimeoutMs = kDefaults.totalTimeoutMs;
    if (o.maxRedirects < 0) o.maxRedirects = 0;
    std::shared_ptr<void> shared(shared_, &shared_->pending);
    char shown[512] = {};
    std::string error;
    if (url.find('\0') != std::string::npos) {
        error = "malformed URL";
    } else {
        int check = bw_web_http_check_url(url.c_str(), shown, sizeof shown);
        if (check == 1)
            error = "malformed URL";
        else if (check == 2)
            error = "unsupported URL scheme: only http and https are allowed";
    }
    std::string shownUrl = shown[0] ? shown : OneLine(url);
    if (!error.empty()) {
        // Refused before any network work, but delivered on the main loop like any result.
        Post(executor_, shared, std::move(done), shownUrl, HttpResult{0, {}, error});
        return;
    }
    int id = g_nextId++;
    InFlight()[id] = Pending{&executor_, shared, std::move(done), shownUrl, this};
    bw_web_http_get(id, url.c_str(), static_cast<int>(o.connectTimeoutMs),
                    static_cast<int>(o.totalTimeoutMs), static_cast<int>(o.maxBodyBytes),
                    static_cast<int>(o.maxRedirects));
}

bool HttpClient::Busy() const {
    return shared_ && shared_->pending > 0;
}

}  // namespace bw

// The end of a fetch started by bw_web_http_get; called from the page's event loop.
extern "C" EMSCRIPTEN_KEEPALIVE void bw_web_http_done(int id, int status, const char* body,
                                                      int length, const char* error) {
    auto& all = bw::InFlight();
    auto it = all.find(id);
    if (it == all.end()) return;  // cancelled
    bw::Pending p = std::move(it->second);
    all.erase(it);
    bw::HttpResult result;
    result.status = status;
    if (error && error[0]) {
        result.error = bw::OneLine(error);
        if (body && length > 0) result.body.assign(body, static_cast<size_t>(length));
    } else {
        if (body && length > 0) result.body.assign(body, static_cast<size_t>(length));
        if (status < 200 || status >= 300) result.error = "HTTP status " + std::to_string(status);
    }
    bw::Post(*p.executor, p.shared, std::move(p.done), p.shownUrl, std::move(result));
}
