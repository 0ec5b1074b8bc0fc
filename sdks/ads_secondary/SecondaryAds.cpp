/*
 * Forwards each static call to the service of the current engine, looked up anew every time, so no
 * state is kept here. Without a service, the calls do nothing and their listener is not told,
 * while the queries answer false or an empty optional.
 */
#include "sdks/ads_secondary/SecondaryAds.h"

#include "sdks/ads_secondary/SecondaryAdsService.h"

namespace secondaryads {

void SecondaryAds::Initialize(const std::string& gameId, bool testMode, InitListener* listener) {
    if (auto* s = SecondaryAdsService::Find()) s->Initialize(gameId, testMode, listener);
}

bool SecondaryAds::IsInitialized() {
    auto* s = SecondaryAdsService::Find();
    return s && s->initialized();
}

void SecondaryAds::Load(const std::string& placementId, LoadListener* listener) {
    if (auto* s = SecondaryAdsService::Find()) s->Load(placementId, listener);
}

void SecondaryAds::Show(const std::string& placementId, ShowListener* listener) {
    if (auto* s = SecondaryAdsService::Find()) s->Show(placementId, listener);
}

std::optional<PlacementOnScreen> SecondaryAds::ShowingAd() {
    if (auto* s = SecondaryAdsService::Find()) return s->Showing();
    return std::nullopt;
}

bool SecondaryAds::CloseShowingAd() {
    auto* s = SecondaryAdsService::Find();
    // False both without a service and with nothing on screen.
    return s && s->CloseShowing();
}

}  // namespace secondaryads
