#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// The game's log and error log. Lines go to standard error (unless silenced), to the trace,
// and to a short in-memory history that tests read. Safe to call from any thread.
class Log {
public:
    struct Line {
        bool error = false;
        std::string text;
    };

    static void Info(std::string_view text);
    static void Error(std::string_view text);

    // Echo to standard error (on by default; tests and quiet runs turn it off).
    static void SetEcho(bool echo);

    // The most recent lines (at most a few thousand), oldest first.
    static std::vector<Line> Recent();
    static void ClearRecent();
    // True when a recent line equals `text` exactly.
    static bool Contains(std::string_view text, bool error = false);
    static int Count(std::string_view text, bool error = false);
};

}  // namespace bw
