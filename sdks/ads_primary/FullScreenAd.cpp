/*
 * Creates the slot behind a full-screen ad, sends Show to the service and drops the slot when the
 * object dies.
 */
#include "sdks/ads_primary/FullScreenAd.h"

#include "sdks/ads_primary/PrimaryAdsService.h"

namespace primaryads {

FullScreenAd::FullScreenAd(AdFormat format, std::string unit)
    : slot_(std::make_shared<detail::AdSlot>(format, std::move(unit))) {}

FullScreenAd::~FullScreenAd() {
    slot_->Drop();
}

void FullScreenAd::Show() {
    if (auto* s = PrimaryAdsService::Find()) s->Show(slot_);
}

}  // namespace primaryads
