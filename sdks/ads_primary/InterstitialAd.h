#pragma once
#include <string>

#include "sdks/ads_primary/FullScreenAd.h"
#include "sdks/ads_primary/LoadRequest.h"

namespace primaryads {

// An interstitial of one ad unit. Each Load is answered once, later, with loaded or failed to
// load; a new Load makes the answer of an earlier one stale.
class InterstitialAd : public FullScreenAd {
public:
    explicit InterstitialAd(std::string unit);

    void Load(const LoadRequest& request = {});

    Signal<>& loaded() { return slot_->loaded; }
    Signal<const AdFailure&>& loadFailed() { return slot_->loadFailed; }
};

}  // namespace primaryads
