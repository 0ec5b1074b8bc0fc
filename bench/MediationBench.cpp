// An interstitial request through the whole seven-step waterfall with nothing ready.
// Goal: at most 2 us median for BM_InterstitialWaterfallNothingReady.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/GameData.h"
#include "monetization/ConfigDecoder.h"
#include "monetization/MonetizationManager.h"
#include "monetization/UnityMonetization.h"
#include "sdks/AdsBehaviour.h"

namespace {

using MonetizationCorvane::MonetizationManager;

// Both networks started, the secondary placement unfilled and every primary interstitial
// request left unanswered, so each of the seven steps is asked and each primary tier starts a
// new load, as on a phone without fill.
struct NothingReady {
    NothingReady() {
        bw::Log::SetEcho(false);
        sdksim::AdsBehaviour behaviour;
        std::string error;
        auto doc = nlohmann::json::parse(R"({"rules": [
            {"sdk": "primary", "format": "interstitial", "never_answers": true},
            {"sdk": "secondary", "format": "interstitial", "fill": 0}]})");
        // Rejected rules leave manager null, so ready() is false and the benchmark is skipped.
        if (!sdksim::AdsBehaviour::FromJson(doc, behaviour, error)) return;
        // The rules go in before OnInitialization, so they already hold when the networks start.
        sdksim::AdsBehaviour::Install(std::move(behaviour));
        gdata = std::make_shared<GameData>();
        // The builder runs inside LoadSceneNow below and reads gdata through this, so gdata has to
        // be set by then.
        engine.RegisterSceneBuilder("Bench", [this](bw::Scene& s, std::string&) {
            auto* m = s.CreateObject("Monetization")->AddComponent<MonetizationManager>();
            m->Gdata = gdata;
            m->UnityId = "bench";
            m->UnityInt = "bench-interstitial";
            m->UnityRew = "bench-rewarded";
            m->AdmobUltraHighInt = "UltraHigh/interstitial";
            m->AdmobSuperHighInt = "SuperHigh/interstitial";
            m->AdmobSimpleHighInt = "SimpleHigh/interstitial";
            m->AdmobSuperMedInt = "SuperMed/interstitial";
            m->AdmobSimpleMedInt = "SimpleMed/interstitial";
            m->AdmobSimpleLowInt = "SimpleLow/interstitial";
            return true;
        });
        if (!engine.LoadSceneNow("Bench")) return;
        manager = MonetizationManager::instance.get();
        std::string ignored;
        ConfigDecoder::DecodeConfig("", manager->MData, ignored);
        manager->OnInitialization();
        // 150 frames of 1/60 s give start-up 2.5 s of game time; ready() then checks that both
        // networks made it.
        for (int i = 0; i < 150; ++i)
            engine.Frame(1.0 / 60.0);
    }
    // The installed behaviour is static state that would outlast the rig. This body runs before
    // the members are destroyed, so the engine still exists here.
    ~NothingReady() { sdksim::AdsBehaviour::Reset(); }

    // The null test comes first because the constructor can return early. A loaded secondary
    // interstitial also fails the check, as the waterfall would then have something to show.
    bool ready() const {
        return manager && manager->AD.GoogleAdsInitialized && manager->AD.UnityAdsInitialized &&
               !manager->unity->IsInterstitialLoaded();
    }

    bw::Engine engine;
    std::shared_ptr<GameData> gdata;
    // Not owned; stays null until the scene has loaded.
    MonetizationManager* manager = nullptr;
};

void BM_InterstitialWaterfallNothingReady(benchmark::State& state) {
    // Built outside the timed loop, so loading and the start-up frames are not measured.
    NothingReady rig;
    if (!rig.ready()) {
        state.SkipWithError("the networks did not start");
        // SkipWithError only marks the run; without this return the code would carry on with a
        // manager that may be null.
        return;
    }
    for (auto _ : state)
        rig.manager->ShowInterstitial(true);
    // One item is one request, so the rate reads as requests per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_InterstitialWaterfallNothingReady);

}  // namespace
