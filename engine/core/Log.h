#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// The game's log and error log. Every line goes to the trace, to the log file when one is open
// and to a short in-memory history that tests read. The terminal only hears the error lines an
// operator should act on, unless verbose; the game's own debug lines (the run button's
// "Pressed" every frame...) are error lines too, but never reach a quiet terminal. Safe to call
// from any thread.
class Log {
public:
    struct Line {
        bool error = false;
        std::string text;
    };

    static void Info(std::string_view text);
    static void Error(std::string_view text);
    // An error-log line that is one of the game's debug lines: traced and filed as an error
    // line like any other, echoed only when verbose.
    static void DebugError(std::string_view text);

    // Echo to standard error: on (the default) echoes the error lines; off echoes nothing
    // (tests); verbose echoes every line.
    static void SetEcho(bool echo);
    static void SetVerbose(bool verbose);

    // Writes every line to `dir`/bellwood.log from now on, the previous run's file kept as
    // bellwood.old.log. The file stops growing (with one last line saying so) at kFileLimit.
    // False with a message when it can't be opened; the game goes on without it.
    static constexpr const char* kFileName = "bellwood.log";
    static constexpr const char* kOldFileName = "bellwood.old.log";
    static constexpr size_t kFileLimit = 16u << 20;
    static bool OpenFile(const std::string& dir, std::string& error);
    static void CloseFile();

    // The most recent lines (at most a few thousand), oldest first.
    static std::vector<Line> Recent();
    static void ClearRecent();
    // True when a recent line equals `text` exactly.
    static bool Contains(std::string_view text, bool error = false);
    static int Count(std::string_view text, bool error = false);
};

}  // namespace bw
