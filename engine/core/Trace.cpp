/*
 * Writes engine events as one JSON object per line to a file or standard output, and can also keep
 * them in memory. One shared state behind a mutex serves all threads, while the atomic enabled_
 * flag lets Event return without locking when nobody listens. The first failed write is remembered
 * until the next Open, so Close and WriteError can still report it.
 */
#include "engine/core/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"

namespace bw {
namespace {

// The mutex guards everything except time and frame, which are atomic because SetClock and Event
// use them without the lock.
struct TraceState {
    std::mutex mutex;
    FILE* file = nullptr;
    bool ownsFile = false;
    std::string path;
    std::string writeError;  // the first failed write of this file
    bool capture = false;
    std::vector<nlohmann::ordered_json> captured;
    std::atomic<double> time{0.0};
    std::atomic<uint64_t> frame{0};
};

TraceState& State() {
    // Built on first use, so it is ready even for a call made during static initialization.
    static TraceState state;
    return state;
}

}  // namespace

std::atomic<bool> Trace::enabled_{false};

// Call with the mutex held: it reads guarded fields and must not lock again, since std::mutex
// isn't recursive.
void Trace::Refresh() {
    auto& s = State();
    enabled_.store(s.file != nullptr || s.capture, std::memory_order_relaxed);
}

bool Trace::Open(const std::string& path, std::string& error) {
    // Must come before the lock, because Close takes the same mutex. The previous trace therefore
    // ends even if the new file can't be opened.
    Close();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.writeError.clear();
    s.path = path == "-" ? "standard output" : path;
    if (path == "-") {
        s.file = stdout;
        s.ownsFile = false;
    } else {
        s.file = std::fopen(path.c_str(), "w");
        if (!s.file) {
            error = "cannot open trace file '" + path + "' for writing";
            return false;
        }
        s.ownsFile = true;
    }
    Refresh();
    return true;
}

bool Trace::Close() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        // Reset so that the message can't quote a stale error from an unrelated call.
        errno = 0;
        bool ok = std::fflush(s.file) == 0 && !std::ferror(s.file);
        // fclose stands before `&& ok` so that the file is closed even after a failed flush.
        // Standard output isn't ours to close.
        if (s.ownsFile) ok = std::fclose(s.file) == 0 && ok;
        if (!ok && s.writeError.empty())
            s.writeError = "cannot write the trace to " + s.path +
                           (errno ? std::string(": ") + std::strerror(errno) : std::string());
    }
    s.file = nullptr;
    s.ownsFile = false;
    Refresh();
    // Also false if an earlier write of this trace failed, even when closing went well.
    return s.writeError.empty();
}

std::string Trace::WriteError() {
    std::lock_guard lock(State().mutex);
    return State().writeError;
}

void Trace::SetClock(double unscaledTime, uint64_t frame) {
    State().time.store(unscaledTime, std::memory_order_relaxed);
    State().frame.store(frame, std::memory_order_relaxed);
}

void Trace::Event(std::string_view ev, Members members) {
    if (!Enabled()) return;
    auto& s = State();
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    // Rounds to four decimals: 1.23456 becomes 12345.6, then 12346, then 1.2346.
    line["t"] = std::round(s.time.load(std::memory_order_relaxed) * 1e4) / 1e4;
    line["f"] = s.frame.load(std::memory_order_relaxed);
    line["ev"] = std::string(ev);
    if (members.is_object())
        for (auto& [k, v] : members.items())
            line[k] = std::move(v);
    std::string lost;  // the first loss, reported once the lock is let go
    {
        std::lock_guard lock(s.mutex);
        if (s.file) {
            // Replace invalid UTF-8 rather than throw: a trace line must never stop the game.
            std::string text =
                line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            // The newline joins the text before the single write under the lock, so lines from
            // different threads don't mix.
            text += '\n';
            errno = 0;
            bool ok = std::fwrite(text.data(), 1, text.size(), s.file) == text.size();
            // Standard output is flushed per line. Other files stay buffered, so a failure may
            // only show up in Close.
            if (s.file == stdout) ok = std::fflush(s.file) == 0 && ok;
            if (!ok && s.writeError.empty()) {
                s.writeError = "cannot write the trace to " + s.path +
                               (errno ? std::string(": ") + std::strerror(errno) : std::string());
                // Filled for the first failure only, so an opened trace logs at most one such
                // error. Logging under the lock would deadlock if the log wrote a trace event
                // itself.
                lost = s.writeError;
            }
        }
        // Comes after the dump, because the move empties `line`.
        if (s.capture) s.captured.push_back(std::move(line));
    }
    // Its own trace line is lost too, but the error log shows it.
    if (!lost.empty()) Log::Error(lost + "; the trace is incomplete");
}

void Trace::SetCapture(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.capture = on;
    // Switching capture off drops what was collected; switching it on again while it is on keeps
    // it.
    if (!on) s.captured.clear();
    Refresh();
}

std::vector<nlohmann::ordered_json> Trace::Captured() {
    std::lock_guard lock(State().mutex);
    // A copy made under the lock, so the caller can read it while other threads add events.
    return State().captured;
}

std::vector<nlohmann::ordered_json> Trace::Captured(std::string_view ev) {
    std::lock_guard lock(State().mutex);
    std::vector<nlohmann::ordered_json> out;
    // The key lookup relies on Event putting "ev" into every line it captures.
    for (const auto& e : State().captured)
        if (e["ev"] == ev) out.push_back(e);
    return out;
}

void Trace::ClearCaptured() {
    std::lock_guard lock(State().mutex);
    State().captured.clear();
}

}  // namespace bw
