#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "sdks/AdsBehaviour.h"

// A fresh engine per test with the trace captured and the built-in ad behaviour.
struct SdkFixture : ::testing::Test {
    SdkFixture() {
        bw::Log::SetEcho(false);
        bw::Log::ClearRecent();
        bw::Trace::SetCapture(true);
        bw::Trace::ClearCaptured();
        sdksim::AdsBehaviour::Reset();
        sdksim::AdsBehaviour::SetAutoClose(true);
    }
    ~SdkFixture() override {
        bw::Trace::SetCapture(false);
        sdksim::AdsBehaviour::Reset();
        sdksim::AdsBehaviour::SetAutoClose(true);
    }

    // Runs frames of `dt` until `seconds` more have passed on the unscaled clock.
    void Run(double seconds, double dt = 0.1) {
        double end = engine.unscaledTime() + seconds - 1e-9;
        while (engine.unscaledTime() < end)
            engine.Frame(dt);
    }

    // Installs an --ads document given as text.
    static void UseAds(std::string_view json) {
        sdksim::AdsBehaviour b;
        std::string error;
        ASSERT_TRUE(sdksim::AdsBehaviour::FromJson(nlohmann::json::parse(json), b, error)) << error;
        sdksim::AdsBehaviour::Install(std::move(b));
    }

    // The `ad` trace events of one sdk as "format op unit[ error]".
    static std::vector<std::string> AdTrace(std::string_view sdk) {
        std::vector<std::string> out;
        for (const auto& e : bw::Trace::Captured("ad")) {
            if (e["sdk"] != sdk) continue;
            std::string s = e["format"].get<std::string>() + " " + e["op"].get<std::string>() +
                            " " + e["unit"].get<std::string>();
            if (e.contains("error")) s += " (" + e["error"].get<std::string>() + ")";
            out.push_back(s);
        }
        return out;
    }

    bw::Engine engine;
};
