/*
 * Hands a rewarded ad's shared slot to the current engine's service; without a service, Load
 * raises no event.
 */
#include "sdks/ads_primary/RewardedAd.h"

#include "sdks/ads_primary/PrimaryAdsService.h"

namespace primaryads {

RewardedAd::RewardedAd(std::string unit) : FullScreenAd(AdFormat::Rewarded, std::move(unit)) {}

void RewardedAd::Load(const LoadRequest& /*request*/) {
    if (auto* s = PrimaryAdsService::Find()) s->Load(slot_);
}

}  // namespace primaryads
