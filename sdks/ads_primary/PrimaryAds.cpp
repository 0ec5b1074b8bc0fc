/*
 * Static entry points that keep no state of their own: each call looks up the service afresh and
 * forwards to it. Without a service the callbacks are dropped and the queries give an empty or
 * false result. RunOnMainLoop is the exception, going straight to the engine's executor.
 */
#include "sdks/ads_primary/PrimaryAds.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdks/ads_primary/PrimaryAdsService.h"

namespace primaryads {

void PrimaryAds::Initialize(InitDone done) {
    if (auto* s = PrimaryAdsService::Find()) s->Initialize(std::move(done));
}

bool PrimaryAds::IsInitialized() {
    auto* s = PrimaryAdsService::Find();
    return s && s->initialized();
}

void PrimaryAds::RunOnMainLoop(std::function<void()> action) {
    // An empty function would throw when called, so it is never queued.
    if (!action) return;
    if (!bw::Engine::HasCurrent()) {
        bw::Log::Error("primary ads: no engine is running; a main-loop action was dropped");
        return;
    }
    bw::Engine::Current().executor().Post(std::move(action));
}

// Without a service the handler is discarded and the handle returned is empty.
CallbackHandle PrimaryAds::SubscribeAppState(std::function<void(AppState)> handler) {
    if (auto* s = PrimaryAdsService::Find()) return s->SubscribeAppState(std::move(handler));
    return {};
}

void PrimaryAds::NotifyAppState(AppState state) {
    if (auto* s = PrimaryAdsService::Find()) s->NotifyAppState(state);
}

std::vector<BannerOnScreen> PrimaryAds::Banners() {
    if (auto* s = PrimaryAdsService::Find()) return s->Banners();
    return {};
}

std::optional<FullScreenOnScreen> PrimaryAds::ShowingAd() {
    if (auto* s = PrimaryAdsService::Find()) return s->Showing();
    return std::nullopt;
}

bool PrimaryAds::CloseShowingAd() {
    auto* s = PrimaryAdsService::Find();
    // False covers both a missing service and a service that had nothing to close.
    return s && s->CloseShowing();
}

}  // namespace primaryads
