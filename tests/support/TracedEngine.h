#pragma once
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace testsupport {

// A test with an engine of its own and the log kept quiet. The trace is captured from SetUp on,
// so what the fixture builds as it is constructed is not in it, and emptied again after the
// test.
class TracedEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        bw::Log::SetEcho(false);
        bw::Trace::SetCapture(true);
        bw::Trace::ClearCaptured();
    }
    void TearDown() override {
        bw::Trace::SetCapture(false);
        bw::Trace::ClearCaptured();
    }

    bw::Engine engine;
};

}  // namespace testsupport
