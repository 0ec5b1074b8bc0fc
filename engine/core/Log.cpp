#include "engine/core/Log.h"

#include <cstdio>
#include <deque>

#include "engine/core/Trace.h"

namespace bw {
namespace {

constexpr size_t kHistory = 4096;

struct LogState {
    std::mutex mutex;
    std::deque<Log::Line> lines;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(bool error, std::string_view text) {
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        s.lines.push_back({error, std::string(text)});
        if (s.lines.size() > kHistory) s.lines.pop_front();
        if (s.echo) {
            std::fprintf(stderr, "%s%.*s\n", error ? "error: " : "", static_cast<int>(text.size()),
                         text.data());
        }
    }
    if (Trace::Enabled()) Trace::Event(error ? "error" : "log", {{"text", std::string(text)}});
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(false, text);
}
void Log::Error(std::string_view text) {
    Write(true, text);
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

std::vector<Log::Line> Log::Recent() {
    std::lock_guard lock(State().mutex);
    return {State().lines.begin(), State().lines.end()};
}

void Log::ClearRecent() {
    std::lock_guard lock(State().mutex);
    State().lines.clear();
}

int Log::Count(std::string_view text, bool error) {
    std::lock_guard lock(State().mutex);
    int n = 0;
    for (const auto& l : State().lines)
        if (l.error == error && l.text == text) ++n;
    return n;
}

bool Log::Contains(std::string_view text, bool error) {
    return Count(text, error) > 0;
}

}  // namespace bw
