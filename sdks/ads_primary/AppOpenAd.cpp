/*
 * Passes an app-open load on to the network's service and builds the ad object that a load yields.
 */
#include "sdks/ads_primary/AppOpenAd.h"

#include "sdks/ads_primary/PrimaryAdsService.h"

namespace primaryads {

AppOpenAd::AppOpenAd(std::string unit, int orientation)
    : FullScreenAd(AdFormat::AppOpen, std::move(unit)) {
    slot_->orientation = orientation;
    // Starts out Loaded, so IsReady holds at once and no further load is needed before Show.
    slot_->status = detail::AdStatus::Loaded;
}

CallbackHandle AppOpenAd::Load(const std::string& unit, int orientation,
                               const LoadRequest& /*request*/, LoadDone done) {
    if (auto* s = PrimaryAdsService::Find())
        return s->LoadAppOpen(unit, orientation, std::move(done));
    return {};
}

}  // namespace primaryads
