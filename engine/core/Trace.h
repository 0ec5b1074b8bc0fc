#pragma once
#include <atomic>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// The trace: JSON Lines, one event per line: {"t":..,"f":..,"ev":"..", members...}.
// `t` is unscaled game-clock seconds since launch, `f` the frame number. Thread-safe.
class Trace {
public:
    using Members = nlohmann::ordered_json;

    // "-" writes to standard output. Returns false with a message when the file can't be opened.
    static bool Open(const std::string& path, std::string& error);
    // Flushes and closes the file. Returns false when some of the trace could not be written
    // (a full disk...); WriteError() then says why.
    static bool Close();
    // Why the open trace file lost lines, empty while none was lost. The first loss is also
    // reported as an error line.
    static std::string WriteError();

    // True when a file is open or capture is on; callers check it before building members.
    static bool Enabled() { return enabled_.load(std::memory_order_relaxed); }
    static void Event(std::string_view ev, Members members = Members::object());

    // The engine publishes its clock here every frame.
    static void SetClock(double unscaledTime, uint64_t frame);

    // In-memory capture for tests: every event as a parsed object.
    static void SetCapture(bool on);
    static std::vector<nlohmann::ordered_json> Captured();
    static std::vector<nlohmann::ordered_json> Captured(std::string_view ev);
    static void ClearCaptured();

private:
    static void Refresh();
    static std::atomic<bool> enabled_;
};

}  // namespace bw
