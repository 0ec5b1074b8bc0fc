#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/MainLoopExecutor.h"
#include "engine/net/HttpReport.h"

namespace bw {
namespace {

constexpr const char* kProtocols = "http,https";
constexpr const char* kUserAgent = "Bellwood/0.1";

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Text as it may go into one log line: control characters become blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

// The URL as it may be shown in the log and the trace: without its password.
std::string ShownUrl(CURLU* parsed, const std::string& url) {
    char* password = nullptr;
    if (!parsed || curl_url_get(parsed, CURLUPART_PASSWORD, &password, 0) != CURLUE_OK) return url;
    curl_free(password);
    std::string shown = "(address with a password)";
    CURLU* copy = curl_url_dup(parsed);
    char* text = nullptr;
    if (copy && curl_url_set(copy, CURLUPART_PASSWORD, nullptr, 0) == CURLUE_OK &&
        curl_url_get(copy, CURLUPART_URL, &text, 0) == CURLUE_OK)
        shown = text;
    curl_free(text);
    curl_url_cleanup(copy);
    return shown;
}

// Checks that `url` is a well-formed http or https address. Returns the error, empty when fine.
std::string CheckUrl(const std::string& url, std::string& shown) {
    shown = OneLine(url);
    if (url.find('\0') != std::string::npos) return "malformed URL";
    CURLU* parsed = curl_url();
    if (!parsed) return "out of memory";
    std::string error;
    CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) {
        error = std::string("malformed URL (") + curl_url_strerror(rc) + ")";
        // It can't be parsed, so a password in it can't be cut out: hide the whole address.
        if (url.find('@') != std::string::npos) shown = "(malformed address)";
    } else {
        shown = OneLine(ShownUrl(parsed, url));
        char* scheme = nullptr;
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        std::string s = scheme ? scheme : "";
        curl_free(scheme);
        if (s != "http" && s != "https")
            error = "unsupported URL scheme '" + s + "': only http and https are allowed";
    }
    curl_url_cleanup(parsed);
    return error;
}

}  // namespace

struct HttpClient::Shared {
    std::atomic<int> pending{0};  // Gets whose result has not been delivered yet
    std::mutex mutex;
    std::condition_variable answered;
    int unposted = 0;  // Gets whose result has not been handed to the executor yet
};

struct HttpClient::Worker {
    struct Request {
        std::string url;
        std::string shownUrl;
        Done done;
        Options options;
    };

    struct Transfer {
        Request request;
        CURL* easy = nullptr;
        std::string body;
        bool tooBig = false;
        const std::atomic<bool>* cancel = nullptr;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    Worker(MainLoopExecutor& executor, std::weak_ptr<Shared> shared)
        : executor(executor), shared(std::move(shared)), multi(curl_multi_init()) {
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        cancel.store(true);
        cv.notify_all();
        if (multi) curl_multi_wakeup(multi);
        thread.join();
        if (multi) curl_multi_cleanup(multi);
    }

    void Add(Request request) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(request));
        }
        cv.notify_all();
        if (multi) curl_multi_wakeup(multi);
    }

    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        if (t->cancel->load(std::memory_order_relaxed)) return CURL_WRITEFUNC_ERROR;
        // Counted as the bytes arrive: a body of unknown length (chunked, or closed by the
        // server) is stopped here as soon as it passes the cap.
        if (bytes > t->request.options.maxBodyBytes - t->body.size()) {
            t->tooBig = true;
            return CURL_WRITEFUNC_ERROR;
        }
        t->body.append(data, bytes);
        return bytes;
    }

    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        return t->cancel->load(std::memory_order_relaxed) ? 1 : 0;
    }

    // Sets up a transfer; returns the error that stops it before it starts, empty when started.
    std::string Start(Transfer& t) {
        t.easy = curl_easy_init();
        if (!t.easy) return "cannot create an HTTP transfer";
        const Options& o = t.request.options;
        CURL* e = t.easy;
        bool ok = true;
        auto set = [&](CURLcode rc) { ok = ok && rc == CURLE_OK; };
        set(curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str()));
        set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kProtocols));
        set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols));
        set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
        set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
        set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, o.maxRedirects));
        set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
        set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
        set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs));
        set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs));
        set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
        // Stops a body whose length is announced early; OnWrite stops the others.
        set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(o.maxBodyBytes)));
        set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::OnWrite));
        set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
        set(curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L));
        set(curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Worker::OnProgress));
        set(curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t));
        set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText));
        set(curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent));
        if (!ok) return "cannot set up the HTTP transfer safely";
        if (curl_multi_add_handle(multi, e) != CURLM_OK) return "cannot start the HTTP transfer";
        return {};
    }

    static HttpResult Finish(Transfer& t, CURLcode code) {
        HttpResult result;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &result.status);
        if (code == CURLE_OK) {
            result.body = std::move(t.body);
            if (result.status < 200 || result.status >= 300)
                result.error = "HTTP status " + std::to_string(result.status);
        } else if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
            result.error = "the response is larger than " +
                           std::to_string(t.request.options.maxBodyBytes) + " bytes";
        } else {
            std::string detail = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
            // The address itself was checked, so another scheme can only come from a redirect
            // (a 3xx answer); the same code also stands for an answer that isn't HTTP at all.
            if (code == CURLE_UNSUPPORTED_PROTOCOL) {
                if (result.status >= 300 && result.status < 400)
                    detail = "redirected to an address that is not http or https (" + detail + ")";
                else
                    detail = "the server's answer is not one this client speaks (" + detail + ")";
            }
            result.error = OneLine(detail);
        }
        return result;
    }

    void Deliver(Request& request, HttpResult result) {
        Post(executor, shared, std::move(request.done), request.shownUrl, std::move(result));
    }

    // Hands a result to the main loop. The action holds the client's shared state only weakly,
    // so it never touches a client that is gone.
    static void Post(MainLoopExecutor& executor, std::weak_ptr<Shared> shared, Done done,
                     std::string url, HttpResult result) {
        auto posted = shared.lock();
        executor.Post([weak = std::move(shared), done = std::move(done), url = std::move(url),
                       result = std::move(result)] {
            auto alive = weak.lock();
            if (!alive) return;  // the client is gone: its results are dropped
            alive->pending.fetch_sub(1);
            ReportHttpResult(url, result, done);
        });
        if (posted) {
            std::lock_guard lock(posted->mutex);
            --posted->unposted;
            posted->answered.notify_all();
        }
    }

    void Run() {
        std::map<CURL*, std::unique_ptr<Transfer>> active;
        while (true) {
            std::deque<Request> fresh;
            {
                std::unique_lock lock(mutex);
                if (active.empty()) cv.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping) break;
                fresh.swap(queue);
            }
            for (auto& request : fresh) {
                auto t = std::make_unique<Transfer>();
                t->request = std::move(request);
                t->cancel = &cancel;
                if (!multi) {
                    Deliver(t->request, {0, {}, "cannot start the HTTP client"});
                    continue;
                }
                std::string error = Start(*t);
                if (!error.empty()) {
                    if (t->easy) curl_easy_cleanup(t->easy);
                    Deliver(t->request, {0, {}, error});
                    continue;
                }
                CURL* easy = t->easy;
                active.emplace(easy, std::move(t));
            }
            if (active.empty()) continue;
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active.find(msg->easy_handle);
                if (it == active.end()) continue;
                Transfer& t = *it->second;
                HttpResult result = Finish(t, msg->data.result);
                curl_multi_remove_handle(multi, t.easy);
                curl_easy_cleanup(t.easy);
                Deliver(t.request, std::move(result));
                active.erase(it);
            }
            if (!active.empty()) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Cancelled: the transfers in flight end here and nothing is delivered.
        for (auto& [easy, t] : active) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
    }

    MainLoopExecutor& executor;
    std::weak_ptr<Shared> shared;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Request> queue;
    bool stopping = false;
    std::atomic<bool> cancel{false};
    std::thread thread;
};

HttpClient::HttpClient(MainLoopExecutor& executor, Options options)
    : executor_(executor), options_(options), shared_(std::make_shared<Shared>()) {
    GlobalInit();
}

HttpClient::~HttpClient() {
    worker_.reset();  // cancels and joins
    shared_.reset();  // results already posted find no client and are dropped
}

void HttpClient::Get(const std::string& url, Done done) {
    shared_->pending.fetch_add(1);
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->unposted;
    }
    // Zero or less would mean "no limit" to libcurl: such settings fall back to the defaults.
    Options o = options_;
    if (o.connectTimeoutMs <= 0) o.connectTimeoutMs = kDefaults.connectTimeoutMs;
    if (o.totalTimeoutMs <= 0) o.totalTimeoutMs = kDefaults.totalTimeoutMs;
    if (o.maxRedirects < 0) o.maxRedirects = 0;
    Worker::Request request{url, {}, std::move(done), o};
    std::string error = CheckUrl(url, request.shownUrl);
    if (!error.empty()) {
        // Refused before any network work, but delivered on the main loop like any result.
        Worker::Post(executor_, shared_, std::move(request.done), request.shownUrl,
                     HttpResult{0, {}, error});
        return;
    }
    if (!worker_) worker_ = std::make_unique<Worker>(executor_, shared_);
    worker_->Add(std::move(request));
}

bool HttpClient::Busy() const {
    return shared_ && shared_->pending.load() > 0;
}

bool HttpClient::WaitUntilAnswered(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->mutex);
    return shared_->answered.wait_for(lock, limit, [this] { return shared_->unposted == 0; });
}

}  // namespace bw
