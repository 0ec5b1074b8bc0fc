#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace bw {

class MainLoopExecutor;

// The end of one GET. `error` is empty only when a response arrived whole; a status other than
// 2xx sets `error` too (with `status` and `body` as they arrived), so ok() means "a 2xx body".
struct HttpResult {
    long status = 0;    // the last HTTP status received; 0 when none arrived
    std::string body;   // the response body (at most the client's cap)
    std::string error;  // why the fetch failed; empty on success

    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

// HTTP GET on libcurl. Each fetch runs on the client's worker thread; its result is handed to
// the main loop through the executor given to the constructor, so `done` always runs on the
// thread that runs the executor, never inside Get.
//
// Safety rules: http and https only (redirects included), certificates verified, connect and
// total time-outs, a cap on the body counted as it arrives, at most a few redirects. A failure
// of any kind (bad address, unsupported scheme, refused, time-out, too big, too many redirects,
// a status other than 2xx) ends as a result with a non-empty error.
//
// Each delivered result writes the trace event "http" {url, status, bytes | error}; a failure
// also writes one log line. A password in the URL is never logged.
//
// Destroying the client cancels the fetches in flight and joins the worker; results that were
// not delivered yet are dropped (their `done` never runs). `done` may destroy the client.
// The executor must outlive the client.
class HttpClient {
public:
    struct Options {
        long connectTimeoutMs;
        long totalTimeoutMs;
        size_t maxBodyBytes;
        long maxRedirects;
    };
    static constexpr Options kDefaults{5000, 10000, size_t{1} << 20, 3};

    using Done = std::function<void(const HttpResult&)>;

    explicit HttpClient(MainLoopExecutor& executor, Options options = kDefaults);
    ~HttpClient();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET of `url`; `done` gets its result later, on the main loop.
    void Get(const std::string& url, Done done);

    // True from a Get until its result has been delivered.
    bool Busy() const;

    // Blocks the calling thread until every Get started so far has its result handed to the
    // executor (delivered at its next run), or until `limit` has passed. True when none is
    // left on the worker.
    bool WaitUntilAnswered(std::chrono::milliseconds limit);

    // Settings for the fetches started after this call. A time-out of zero or less means the
    // default one (never "none"); a negative redirect count means none are followed.
    void SetOptions(const Options& options) { options_ = options; }
    const Options& GetOptions() const { return options_; }

private:
    struct Shared;
    struct Worker;

    MainLoopExecutor& executor_;
    Options options_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace bw
