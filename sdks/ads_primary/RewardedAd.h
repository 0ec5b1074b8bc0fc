#pragma once
#include <string>

#include "sdks/ads_primary/FullScreenAd.h"
#include "sdks/ads_primary/LoadRequest.h"
#include "sdks/ads_primary/RewardItem.h"

namespace primaryads {

// A rewarded ad of one ad unit: loads like an interstitial; watched to the end, it raises reward
// earned just before closed. Closed early, it grants nothing.
class RewardedAd : public FullScreenAd {
public:
    explicit RewardedAd(std::string unit);

    void Load(const LoadRequest& request = {});

    Signal<>& loaded() { return slot_->loaded; }
    Signal<const AdFailure&>& loadFailed() { return slot_->loadFailed; }
    Signal<const RewardItem&>& rewardEarned() { return slot_->rewardEarned; }
};

}  // namespace primaryads
