/*
 * Adds loading to the shared full-screen behaviour by handing its slot to the service; without
 * one, nothing happens.
 */
#include "sdks/ads_primary/InterstitialAd.h"

#include "sdks/ads_primary/PrimaryAdsService.h"

namespace primaryads {

InterstitialAd::InterstitialAd(std::string unit)
    : FullScreenAd(AdFormat::Interstitial, std::move(unit)) {}

void InterstitialAd::Load(const LoadRequest& /*request*/) {
    if (auto* s = PrimaryAdsService::Find()) s->Load(slot_);
}

}  // namespace primaryads
