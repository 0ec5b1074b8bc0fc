#pragma once
#include <memory>
#include <string>

#include "sdks/ads_primary/AdSlot.h"
#include "sdks/ads_primary/BannerAnchor.h"
#include "sdks/ads_primary/BannerSize.h"
#include "sdks/ads_primary/LoadRequest.h"
#include "sdks/ads_primary/Signal.h"

namespace primaryads {

// A banner view: a rectangle of a given size at an anchor (or at a point) that shows the ad of
// its last successful load while it is visible. A new view is visible. Every answer of the
// network (the first load's, later reloads', and refreshes when the `--ads` file asks for them)
// raises loaded or failed to load; a failure leaves the view in place.
class BannerAd {
public:
    BannerAd(std::string unit, BannerSize size, BannerAnchor anchor);
    // Placed with its top-left corner at (x, y) density-independent pixels.
    BannerAd(std::string unit, BannerSize size, int x, int y);
    ~BannerAd();
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    void Load(const LoadRequest& request = {});
    void Show();
    void Hide();

    bool IsVisible() const { return slot_->visible; }
    bool HasAd() const { return slot_->hasAd; }
    const std::string& unit() const { return slot_->unit; }
    BannerSize size() const { return slot_->size; }
    BannerAnchor anchor() const { return slot_->anchor; }

    Signal<>& loaded() { return slot_->loaded; }
    Signal<const AdFailure&>& loadFailed() { return slot_->loadFailed; }

private:
    void Register();
    std::shared_ptr<detail::AdSlot> slot_;
};

}  // namespace primaryads
