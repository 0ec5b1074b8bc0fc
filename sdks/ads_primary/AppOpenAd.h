#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sdks/ads_primary/AdFailure.h"
#include "sdks/ads_primary/CallbackHandle.h"
#include "sdks/ads_primary/FullScreenAd.h"
#include "sdks/ads_primary/LoadRequest.h"

namespace primaryads {

// An app-open ad. It is not made by the game: Load asks the network, and the callback receives
// either a loaded ad (shown with Show, once) or a failure.
class AppOpenAd : public FullScreenAd {
public:
    // Exactly one of the two is set.
    using LoadDone = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdFailure& failure)>;

    // `orientation` is the engine's screen-orientation value (0: none given). The callback runs
    // on the main loop while the returned handle is kept; dropping the handle withdraws it.
    [[nodiscard]] static CallbackHandle Load(const std::string& unit, int orientation,
                                             const LoadRequest& request, LoadDone done);

    int orientation() const { return slot_->orientation; }

private:
    friend class PrimaryAdsService;
    AppOpenAd(std::string unit, int orientation);
};

}  // namespace primaryads
