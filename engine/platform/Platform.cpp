/*
 * Blocks until `frame` returns false, then calls `done` if set.
 */
#include "engine/platform/Platform.h"

namespace bw {

void Platform::RunLoop(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    if (done) done();
}

}  // namespace bw
