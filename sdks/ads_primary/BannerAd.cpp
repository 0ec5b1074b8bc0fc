/*
 * A thin handle over a shared slot: the constructors fill the slot and register it with the
 * service, and later calls pass the same slot on. When Find gives no service, the calls do
 * nothing.
 */
#include "sdks/ads_primary/BannerAd.h"

#include "sdks/ads_primary/PrimaryAdsService.h"

namespace primaryads {

BannerAd::BannerAd(std::string unit, BannerSize size, BannerAnchor anchor)
    : slot_(std::make_shared<detail::AdSlot>(AdFormat::Banner, std::move(unit))) {
    slot_->size = size;
    slot_->anchor = anchor;
    Register();
}

BannerAd::BannerAd(std::string unit, BannerSize size, int x, int y)
    : slot_(std::make_shared<detail::AdSlot>(AdFormat::Banner, std::move(unit))) {
    slot_->size = size;
    // Marks x and y as the position to use; the anchor keeps its default.
    slot_->customPosition = true;
    slot_->x = x;
    slot_->y = y;
    Register();
}

BannerAd::~BannerAd() {
    // Others may still share the slot, so it is marked dead and its handlers cleared, not just
    // released.
    slot_->Drop();
}

void BannerAd::Register() {
    if (auto* s = PrimaryAdsService::Find()) s->AddBanner(slot_);
}

void BannerAd::Load(const LoadRequest& /*request*/) {
    if (auto* s = PrimaryAdsService::Find()) s->Load(slot_);
}

void BannerAd::Show() {
    if (auto* s = PrimaryAdsService::Find()) s->SetBannerVisible(slot_, true);
}

void BannerAd::Hide() {
    if (auto* s = PrimaryAdsService::Find()) s->SetBannerVisible(slot_, false);
}

}  // namespace primaryads
