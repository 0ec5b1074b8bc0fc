#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdks/AdsNetworkService.h"
#include "sdks/ads_secondary/InitListener.h"
#include "sdks/ads_secondary/LoadListener.h"
#include "sdks/ads_secondary/PlacementOnScreen.h"
#include "sdks/ads_secondary/ShowListener.h"

namespace secondaryads {

// The simulated secondary network of one engine: initialization, the loaded placements, the
// answers owed on the unscaled game clock and the placement on screen. Its hook hands every
// answer that is due to the main-loop executor at the start of a frame. Internal to the SDK:
// game code uses SecondaryAds.
class SecondaryAdsService : public sdksim::AdsNetworkService {
public:
    explicit SecondaryAdsService(bw::Engine& engine);

    // The current engine's service (made on first use); null, after one error line, without an
    // engine.
    static SecondaryAdsService* Find();

    void Initialize(const std::string& gameId, bool testMode, InitListener* listener);
    bool initialized() const { return initState_ == InitState::Done && initOk_; }
    void Load(const std::string& placement, LoadListener* listener);
    void Show(const std::string& placement, ShowListener* listener);

    std::optional<PlacementOnScreen> Showing() const;
    bool CloseShowing();

private:
    // A listener and the means to tell whether it still exists.
    template <class L>
    struct Watched {
        L* listener = nullptr;
        std::weak_ptr<void> life;
        explicit Watched(L* l) : listener(l) {
            if (l) life = l->listenerLifetime();
        }
        L* get() const { return listener && !life.expired() ? listener : nullptr; }
    };
    struct OnScreen {
        std::string placement;
        std::string format;
        Watched<ShowListener> listener;
        sdksim::ScreenTime time;
    };

    void Close();
    void Tick();

    InitState initState_ = InitState::NotStarted;
    bool initOk_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::vector<Watched<InitListener>> initWaiters_;

    std::map<std::string, bool, std::less<>> loaded_;
    std::optional<OnScreen> showing_;
};

}  // namespace secondaryads
