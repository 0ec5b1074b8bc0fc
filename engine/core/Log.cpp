/*
 * Sends each line to a bounded in-memory history, standard error, an optional file and the trace.
 * The three logging calls all end in Write, which updates the first three under the one mutex in
 * LogState, so these sinks agree on the order of lines, and emits the trace event after releasing
 * it. History and trace get the raw text, while terminal and file get it passed through Printable.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>

#include "engine/core/Printable.h"
#include "engine/core/Trace.h"

namespace bw {
namespace {

constexpr size_t kHistory = 4096;

enum class Echo { Off, Errors, All };
enum class Kind { Info, Error, Debug };

struct LogState {
    std::mutex mutex;
    std::deque<Log::Line> lines;
    Echo echo = Echo::Errors;
    bool verbose = false;
    FILE* file = nullptr;
    size_t fileBytes = 0;
    bool fileFull = false;
};

LogState& State() {
    static LogState state;
    return state;
}

// "13:40:07.123": wall-clock time, so a line can be matched with what the operator saw.
std::string Stamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

// The caller must hold the mutex, since this reads and changes the file fields. The size is tested
// before writing, so log lines never take the file past the limit. Once one line does not fit,
// later ones are dropped too, even shorter ones that would, until OpenFile resets fileFull.
void ToFile(LogState& s, bool error, std::string_view text) {
    if (!s.file || s.fileFull) return;
    std::string line = Stamp() + (error ? " error: " : " ") + Printable(text) + "\n";
    if (s.fileBytes + line.size() > Log::kFileLimit) {
        std::fputs("bellwood.log is full; later lines are in the trace only\n", s.file);
        std::fflush(s.file);
        s.fileFull = true;
        return;
    }
    std::fwrite(line.data(), 1, line.size(), s.file);
    s.fileBytes += line.size();
    // Errors reach the disk at once: they are what someone reads after a crash.
    if (error) std::fflush(s.file);
}

void Write(Kind kind, std::string_view text) {
    const bool error = kind != Kind::Info;
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        s.lines.push_back({error, std::string(text)});
        if (s.lines.size() > kHistory) s.lines.pop_front();
        // With the default settings Error echoes, while Info and DebugError do not. Verbose lets
        // those through as well, but Off silences everything, verbose or not.
        bool echo = s.echo != Echo::Off && (s.verbose || kind == Kind::Error);
        // Terminal and file show outside text (scenario targets, stored names) inert.
        if (echo) std::fprintf(stderr, "%s%s\n", error ? "error: " : "", Printable(text).c_str());
        ToFile(s, error, text);
    }
    // Outside the lock, so lines from two threads can reach the trace in another order than the
    // history.
    if (Trace::Enabled()) Trace::Event(error ? "error" : "log", {{"text", std::string(text)}});
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(Kind::Info, text);
}
void Log::Error(std::string_view text) {
    Write(Kind::Error, text);
}
void Log::DebugError(std::string_view text) {
    Write(Kind::Debug, text);
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo ? Echo::Errors : Echo::Off;
}

void Log::SetVerbose(bool verbose) {
    std::lock_guard lock(State().mutex);
    State().verbose = verbose;
}

bool Log::OpenFile(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    // Must come before the lock below, because CloseFile takes the same non-recursive mutex. If a
    // later step fails, no file is left open and lines go on to the other sinks.
    CloseFile();
    fs::path current = fs::path(dir) / kFileName;
    std::error_code ec;
    if (fs::exists(current, ec)) {
        fs::rename(current, fs::path(dir) / kOldFileName, ec);
        if (ec) {
            error = "cannot keep the previous " + current.string() + ": " + ec.message();
            return false;
        }
    }
    FILE* f = std::fopen(current.c_str(), "w");
    if (!f) {
        error = "cannot open the log file " + current.string();
        return false;
    }
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.file = f;
    s.fileBytes = 0;
    s.fileFull = false;
    return true;
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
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

// Takes no lock here, because Count locks the mutex itself.
bool Log::Contains(std::string_view text, bool error) {
    return Count(text, error) > 0;
}

}  // namespace bw
