#include "engine/core/Trace.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace bw {
namespace {

struct TraceState {
    std::mutex mutex;
    FILE* file = nullptr;
    bool ownsFile = false;
    bool capture = false;
    std::vector<nlohmann::ordered_json> captured;
    std::atomic<double> time{0.0};
    std::atomic<uint64_t> frame{0};
};

TraceState& State() {
    static TraceState state;
    return state;
}

}  // namespace

std::atomic<bool> Trace::enabled_{false};

void Trace::Refresh() {
    auto& s = State();
    enabled_.store(s.file != nullptr || s.capture, std::memory_order_relaxed);
}

bool Trace::Open(const std::string& path, std::string& error) {
    Close();
    auto& s = State();
    std::lock_guard lock(s.mutex);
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

void Trace::Close() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fflush(s.file);
        if (s.ownsFile) std::fclose(s.file);
    }
    s.file = nullptr;
    s.ownsFile = false;
    Refresh();
}

void Trace::SetClock(double unscaledTime, uint64_t frame) {
    State().time.store(unscaledTime, std::memory_order_relaxed);
    State().frame.store(frame, std::memory_order_relaxed);
}

void Trace::Event(std::string_view ev, Members members) {
    if (!Enabled()) return;
    auto& s = State();
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["t"] = std::round(s.time.load(std::memory_order_relaxed) * 1e4) / 1e4;
    line["f"] = s.frame.load(std::memory_order_relaxed);
    line["ev"] = std::string(ev);
    if (members.is_object())
        for (auto& [k, v] : members.items())
            line[k] = std::move(v);
    std::lock_guard lock(s.mutex);
    if (s.file) {
        // Replace invalid UTF-8 rather than throw: a trace line must never stop the game.
        std::string text =
            line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        std::fwrite(text.data(), 1, text.size(), s.file);
        std::fputc('\n', s.file);
        if (s.file == stdout) std::fflush(s.file);
    }
    if (s.capture) s.captured.push_back(std::move(line));
}

void Trace::SetCapture(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.capture = on;
    if (!on) s.captured.clear();
    Refresh();
}

std::vector<nlohmann::ordered_json> Trace::Captured() {
    std::lock_guard lock(State().mutex);
    return State().captured;
}

std::vector<nlohmann::ordered_json> Trace::Captured(std::string_view ev) {
    std::lock_guard lock(State().mutex);
    std::vector<nlohmann::ordered_json> out;
    for (const auto& e : State().captured)
        if (e["ev"] == ev) out.push_back(e);
    return out;
}

void Trace::ClearCaptured() {
    std::lock_guard lock(State().mutex);
    State().captured.clear();
}

}  // namespace bw
