/*
 * Connects the secondary ads SDK to the game through the common ads interface. Load and show calls
 * go straight to the SDK with one of the two placement ids, and the SDK answers through the
 * listener callbacks. Callbacks that have an effect pass their work through gate_, where it
 * updates the ready flags, tells the mediation manager that the SDK is up, or grants the reward.
 */
#include "monetization/UnityMonetization.h"

#include "game/GameManager.h"
#include "monetization/MainLoopGate.h"
#include "monetization/MonetizationManager.h"
#include "sdks/ads_secondary/SecondaryAds.h"

using MonetizationCorvane::MonetizationManager;

UnityMonetization::UnityMonetization(std::string UnityId, std::string IntID, std::string RewID,
                                     bool isTesting)
    : InterstitialPlacementId(std::move(IntID)),
      RewardedPlacementId(std::move(RewID)),
      gate_(std::make_unique<MainLoopGate>()) {
    // Both ids and the gate are in place before the SDK is given this object, because the
    // callbacks use them.
    secondaryads::SecondaryAds::Initialize(UnityId, isTesting, this);
}

// Defined here because unique_ptr needs the complete MainLoopGate type to destroy it.
UnityMonetization::~UnityMonetization() = default;

void UnityMonetization::LoadInterstitial() {
    secondaryads::SecondaryAds::Load(InterstitialPlacementId, this);
}

bool UnityMonetization::IsInterstitialLoaded() {
    return isInterstitialReady;
}

void UnityMonetization::ShowInterstitial() {
    secondaryads::SecondaryAds::Show(InterstitialPlacementId, this);
}

void UnityMonetization::LoadRewarded() {
    secondaryads::SecondaryAds::Load(RewardedPlacementId, this);
}

bool UnityMonetization::IsRewardedLoaded() {
    return isRewardedReady;
}

void UnityMonetization::ShowRewarded() {
    secondaryads::SecondaryAds::Show(RewardedPlacementId, this);
}

void UnityMonetization::OnInitComplete() {
    gate_->Run([] {
        if (auto m = MonetizationManager::instance) m->OnUnityAdsInitialized();
    });
}

void UnityMonetization::OnInitFailed(secondaryads::InitError, const std::string&) {}

void UnityMonetization::OnPlacementLoaded(const std::string& placementId) {
    // The id is captured by value, so the work does not depend on the caller's string staying
    // alive.
    gate_->Run([this, placementId] {
        // An id that matches neither placement changes nothing; if both ids were equal, only the
        // interstitial flag would be set.
        if (placementId == InterstitialPlacementId)
            isInterstitialReady = true;
        else if (placementId == RewardedPlacementId)
            isRewardedReady = true;
    });
}

void UnityMonetization::OnPlacementFailedToLoad(const std::string& placementId,
                                                secondaryads::LoadError, const std::string&) {
    gate_->Run([this, placementId] {
        if (placementId == InterstitialPlacementId)
            isInterstitialReady = false;
        else if (placementId == RewardedPlacementId)
            isRewardedReady = false;
    });
}

void UnityMonetization::OnShowFailed(const std::string&, secondaryads::ShowError,
                                     const std::string&) {}

void UnityMonetization::OnShowStarted(const std::string&) {}

void UnityMonetization::OnShowClicked(const std::string&) {}

void UnityMonetization::OnShowCompleted(const std::string& placementId,
                                        secondaryads::ShowCompletion) {
    // Skipped or not, a completed show of the rewarded placement is rewarded.
    gate_->Run([this, placementId] {
        // Interstitial shows report to this same listener and must not pay out.
        if (placementId != RewardedPlacementId) return;
        if (auto gm = GameManager::instance) gm->OnWatchVideoReward();
    });
}
