#pragma once
#include <memory>
#include <string>

#include "sdks/ads_primary/AdFailure.h"
#include "sdks/ads_primary/AdSlot.h"
#include "sdks/ads_primary/Signal.h"

namespace primaryads {

// What every full-screen ad object shares: it is shown once, full screen, and raises shown (it
// is on screen), failed to show, and closed (the player dismissed it). An object dropped by the
// game raises nothing more, even with an answer in flight.
class FullScreenAd {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    const std::string& unit() const { return slot_->unit; }
    // Loaded and not shown yet.
    bool IsReady() const { return slot_->status == detail::AdStatus::Loaded; }

    // Shows the ad full screen. Not ready, already shown, or another full-screen ad on screen:
    // failed to show is raised instead.
    void Show();

    Signal<>& shown() { return slot_->shown; }
    Signal<const AdFailure&>& showFailed() { return slot_->showFailed; }
    Signal<>& closed() { return slot_->closed; }

protected:
    FullScreenAd(AdFormat format, std::string unit);
    std::shared_ptr<detail::AdSlot> slot_;
};

}  // namespace primaryads
