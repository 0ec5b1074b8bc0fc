#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdks/AdsBehaviour.h"
#include "sdks/AdsNetworkService.h"
#include "sdks/ads_primary/AdSlot.h"
#include "sdks/ads_primary/AppOpenAd.h"
#include "sdks/ads_primary/AppState.h"
#include "sdks/ads_primary/BannerOnScreen.h"
#include "sdks/ads_primary/CallbackHandle.h"
#include "sdks/ads_primary/FullScreenOnScreen.h"
#include "sdks/ads_primary/InitStatus.h"

namespace primaryads {

// The simulated primary network of one engine: the answers it owes, on the unscaled game clock,
// and the ad on screen. Its hook runs at the start of each frame and hands every answer that is
// due to the main-loop executor, which delivers it in the same frame; nothing reaches game code
// from anywhere else. Internal to the SDK: game code uses PrimaryAds and the ad objects.
class PrimaryAdsService : public sdksim::AdsNetworkService {
public:
    explicit PrimaryAdsService(bw::Engine& engine);

    // The current engine's service (made on first use); null, after one error line, without an
    // engine.
    static PrimaryAdsService* Find();

    void Initialize(std::function<void(const InitStatus&)> done);
    bool initialized() const { return initState_ == InitState::Done; }

    void Load(const std::shared_ptr<detail::AdSlot>& slot);
    CallbackHandle LoadAppOpen(const std::string& unit, int orientation, AppOpenAd::LoadDone done);
    void Show(const std::shared_ptr<detail::AdSlot>& slot);
    void AddBanner(const std::shared_ptr<detail::AdSlot>& slot);
    void SetBannerVisible(const std::shared_ptr<detail::AdSlot>& slot, bool visible);

    CallbackHandle SubscribeAppState(std::function<void(AppState)> handler);
    void NotifyAppState(AppState state);

    std::vector<BannerOnScreen> Banners();
    std::optional<FullScreenOnScreen> Showing() const;
    bool CloseShowing();

private:
    struct Decision {
        bool fill = false;
        bool neverAnswers = false;
        double latency = 0.0;
        double refresh = -1.0;
        AdFailure failure;
    };
    struct OnScreen {
        std::shared_ptr<detail::AdSlot> slot;
        sdksim::ScreenTime time;
        RewardItem reward;
    };
    struct AppStateListener {
        std::weak_ptr<void> token;
        std::function<void(AppState)> handler;
    };
    sdksim::AdsBehaviour::Settings SettingsFor(AdFormat format, const std::string& unit);
    Decision Decide(AdFormat format, const std::string& unit, const BannerSize* size);
    void ScheduleLoadAnswer(const std::shared_ptr<detail::AdSlot>& slot, const Decision& d);
    void DeliverLoad(const std::weak_ptr<detail::AdSlot>& weak, uint64_t generation,
                     const Decision& d);
    void Close();
    void Tick();

    InitState initState_ = InitState::NotStarted;
    InitStatus initStatus_;
    std::vector<std::function<void(const InitStatus&)>> initWaiters_;

    std::optional<OnScreen> showing_;
    std::vector<std::weak_ptr<detail::AdSlot>> banners_;
    std::vector<AppStateListener> appStateListeners_;
};

}  // namespace primaryads
