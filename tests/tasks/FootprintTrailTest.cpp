/*
 * Checks when footprint trails show each step and take their marker down, in the stepped and the
 * instant form. Owner starts the FootprintTrail coroutines on its own fields; the fixture fills
 * those fields, runs fixed 0.01 s frames and records when each object changed. Make must come
 * before a trail is started, since it supplies the footprints and the marker.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tasks/FootprintTrail.h"

namespace {

struct Owner : bw::Component {
    int helper = 0;
    std::vector<bw::Ref<bw::SceneObject>> steps;
    bw::Ref<bw::SceneObject> marker;
    void Stepped() {
        // Every trail started on this owner is handed the same helper and steps. The callback
        // reads marker only when it runs, so marker must be set by then.
        StartCoroutine(
            FootprintTrail::Stepped(*this, helper, steps, [this] { marker->SetActive(false); }));
    }
    void Instant() {
        StartCoroutine(
            FootprintTrail::Instant(*this, helper, steps, [this] { marker->SetActive(false); }));
    }
};

struct FootprintTrailTest : ::testing::Test {
    static constexpr double kFrame = 0.01;
    bw::Engine engine;
    Owner* owner = nullptr;
    void SetUp() override {
        bw::Log::SetEcho(false);
        owner = engine.CreateObject("Owner")->AddComponent<Owner>();
        engine.Frame(kFrame);
    }
    void Make(int footprints) {
        for (int k = 0; k < footprints; ++k) {
            auto* f = engine.CreateObject(std::string("F").append(std::to_string(k)));
            f->SetActive(false);
            owner->steps.push_back(f);
        }
        owner->marker = engine.CreateObject("Marker");
    }
    // When each footprint and the marker's end came, in seconds from now.
    std::vector<double> Times(double limit) {
        double start = engine.time();
        // One slot per footprint and a last one for the marker; -1 means the change was not seen
        // within the limit.
        std::vector<double> at(owner->steps.size() + 1, -1.0);
        for (double t = 0; t < limit; t += kFrame) {
            // Sampling comes before the frame, so whatever is already showing at the start is
            // recorded as 0.0. Only the first sighting counts.
            for (size_t k = 0; k < owner->steps.size(); ++k)
                if (at[k] < 0 && owner->steps[k]->activeSelf()) at[k] = engine.time() - start;
            if (at.back() < 0 && !owner->marker->activeSelf()) at.back() = engine.time() - start;
            engine.Frame(kFrame);
        }
        return at;
    }
};

void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

TEST_F(FootprintTrailTest, SteppedAndInstantTrailsKeepTheirTimes) {
    // Stepped footprints come 0.5 s apart and the marker goes 0.6 s after the last: three give
    // 0.5, 1.0, 1.5, then 2.1. Instant ones are out at once and the marker goes at 0.1.
    struct Case {
        bool instant;
        int footprints;
        std::vector<double> times;  // each footprint, then the marker
    } cases[] = {
        {false, 3, {0.5, 1.0, 1.5, 2.1}},
        {false, 0, {0.6}},
        {true, 4, {0.0, 0.0, 0.0, 0.0, 0.1}},
        {true, 0, {0.1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.instant ? "instant " : "stepped ") << c.footprints);
        owner->steps.clear();
        // The counter outlives a trail, so it goes back to zero along with the new list of
        // footprints.
        owner->helper = 0;
        Make(c.footprints);
        c.instant ? owner->Instant() : owner->Stepped();
        ExpectTimes(Times(3.0), c.times);
    }
}

// Started again after it is out, a trail shows nothing new and only takes the marker down
// again; two chains at once share the counter and each footprint shows once.
TEST_F(FootprintTrailTest, ASecondStartSharesTheCounter) {
    Make(2);
    owner->Stepped();
    Times(2.0);
    owner->marker->SetActive(true);
    // helper is deliberately not reset: both footprints are still out and read 0.0, and the marker
    // goes after the closing 0.6 s alone.
    owner->Stepped();
    ExpectTimes(Times(2.0), {0.0, 0.0, 0.6});

    owner->steps.clear();
    owner->helper = 0;
    Make(4);
    // Two chains each take the next footprint every 0.5 s, so four are out in pairs by 1.0 and the
    // marker goes at 1.6.
    owner->Stepped();
    owner->Stepped();
    ExpectTimes(Times(3.0), {0.5, 0.5, 1.0, 1.0, 1.6});
}

}  // namespace
