#pragma once
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace testsupport {

// While it lives the log is not echoed to standard error and its recent lines start empty; with
// kCaptureTrace, trace events are captured too, starting from none. A fixture holds it as a
// member (or a test body on its stack), so it is put back however the test ends.
class QuietLog {
public:
    enum Trace { kNoTrace, kCaptureTrace };

    explicit QuietLog(Trace trace = kNoTrace) : trace_(trace) {
        bw::Log::SetEcho(false);
        bw::Log::ClearRecent();
        if (trace_ == kCaptureTrace) {
            bw::Trace::SetCapture(true);
            bw::Trace::ClearCaptured();
        }
    }
    ~QuietLog() {
        if (trace_ == kCaptureTrace) bw::Trace::SetCapture(false);
        bw::Log::SetEcho(true);
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    Trace trace_;
};

}  // namespace testsupport
