/*
 * Adapts the ad SDK's interstitial, rewarded, banner and app-open ads to the game. A load creates
 * the ad, subscribes handlers and sends the request; the handlers run through the gate and set
 * flags or, for banners, report MyNumber to MonetizationManager. Interstitial and rewarded ads
 * load again after closing, and asking whether one is loaded starts a load if none is. Both banner
 * kinds share one set of functions driven by tables of member pointers. App-open ads also carry a
 * load time, because they go stale with age.
 */
#include "monetization/AdmobMonetization.h"

#include <algorithm>
#include <chrono>
#include <span>

#include "game/GameManager.h"
#include "monetization/MainLoopGate.h"
#include "monetization/MonetizationManager.h"
#include "sdks/ads_primary/PrimaryAds.h"

using MonetizationCorvane::MonetizationManager;
using primaryads::AdFailure;
using primaryads::BannerAnchor;

// The value in life_ is not used; the pointer is a token that expires with the adapter. Work that
// may run later holds a weak_ptr to it and checks that before touching the adapter.
AdmobMonetization::AdmobMonetization(std::string AppOpenId)
    : AppOpenAdId(std::move(AppOpenId)),
      gate_(std::make_unique<MainLoopGate>()),
      life_(std::make_shared<bool>(true)) {}

AdmobMonetization::AdmobMonetization(std::string IntId, std::string RewId, std::string BanId,
                                     std::string BigBanId, int BanW, int BanH, int BigBanW,
                                     int BigBanH, int Number)
    : InterstitialAdID(std::move(IntId)),
      RewardedAdID(std::move(RewId)),
      BannerAdId(std::move(BanId)),
      BigBannerAdId(std::move(BigBanId)),
      BannerWidth(BanW),
      BannerHeight(BanH),
      MyNumber(Number),
      BigBannerWidth(BigBanW),
      BigBannerHeight(BigBanH),
      gate_(std::make_unique<MainLoopGate>()),
      life_(std::make_shared<bool>(true)) {}

// Destroying the unique_ptr gate_ needs MainLoopGate as a complete type, and its header is
// included here.
AdmobMonetization::~AdmobMonetization() = default;

// The SDK delivers on the main loop and drops an object's handlers with the object, which this
// adapter owns: handlers may hold `this`. The gate covers an answer from anywhere else.
template <class F>
void AdmobMonetization::OnMain(F&& work) {
    gate_->Run(std::forward<F>(work));
}

// Records which request an answer belongs to. One from the current ad marks it as answered; one
// from a replaced ad frees its slot in older. The pointer is compared and not dereferenced, so an
// ad that is no longer held simply matches nothing.
template <class Ad>
void AdmobMonetization::Answered(const Ad* ad, const std::shared_ptr<Ad>& current,
                                 bool& currentAnswered, Older<Ad>& older) {
    if (ad == current.get()) {
        currentAnswered = true;
        return;
    }
    // The SDK allows dropping the very object whose event is being raised.
    for (auto& o : older.ads)
        if (o.get() == ad) o.reset();
}

// Makes room for a new request. An ad still waiting for its answer is parked in older, because
// dropping it would drop its handlers and lose the answer; one that has answered is released. The
// slots form a ring, so when next comes round to a slot still in use, the request parked there is
// dropped.
template <class Ad>
void AdmobMonetization::Replace(std::shared_ptr<Ad>& current, bool& currentAnswered,
                                Older<Ad>& older) {
    if (current && !currentAnswered) {
        older.ads[older.next] = std::move(current);
        older.next = (older.next + 1) % kMaxOlderRequests;
    }
    // After a move the pointer is already null; the reset matters for an ad that had answered.
    current.reset();
    currentAnswered = false;
}

// ---------------------------------------------------------------- interstitial

void AdmobMonetization::LoadInterstitial() {
    Replace(interstitialAd, interstitialAnswered_, olderInterstitials_);
    interstitialAd = std::make_shared<primaryads::InterstitialAd>(InterstitialAdID);
    // The handlers know their ad by raw pointer. A captured shared_ptr would make the ad keep
    // itself alive through its own handlers.
    auto* ad = interstitialAd.get();
    ad->loaded().Subscribe([this, ad] {
        OnMain([this, ad] {
            Answered(ad, interstitialAd, interstitialAnswered_, olderInterstitials_);
            HandleOnIntAdLoaded();
        });
    });
    ad->loadFailed().Subscribe([this, ad](const AdFailure& e) {
        // The failure is copied into the inner lambda, since the reference may no longer be valid
        // if the gate runs the work later.
        OnMain([this, ad, e] {
            Answered(ad, interstitialAd, interstitialAnswered_, olderInterstitials_);
            HandleOnIntAdFailedToLoad(e);
        });
    });
    ad->closed().Subscribe([this] { OnMain([this] { HandleOnIntAdClosed(); }); });
    // Sent after the handlers are in place, so that an answer raised during the call is not
    // missed.
    ad->Load(primaryads::LoadRequest{});
}

// This query has a side effect: while the flag is false, each call sends a new request and still
// answers false, and a later call can answer true. Replace keeps earlier unanswered requests
// alive, so asking again soon does not throw them away at once.
bool AdmobMonetization::IsInterstitialLoaded() {
    if (InterstitialLoaded) return true;
    LoadInterstitial();
    return false;
}

void AdmobMonetization::ShowInterstitial() {
    if (interstitialAd) interstitialAd->Show();
}

void AdmobMonetization::HandleOnIntAdLoaded() {
    InterstitialLoaded = true;
}

void AdmobMonetization::HandleOnIntAdFailedToLoad(const AdFailure&) {
    InterstitialLoaded = false;
}

// The reload is posted instead of run here, so the ad is not replaced in the middle of its own
// closed event. By the time the posted work runs the adapter may be gone, which the token check
// covers.
void AdmobMonetization::HandleOnIntAdClosed() {
    std::weak_ptr<bool> life = life_;
    primaryads::PrimaryAds::RunOnMainLoop([this, life] {
        if (!life.expired()) LoadInterstitial();
    });
}

// ---------------------------------------------------------------- rewarded

void AdmobMonetization::LoadRewarded() {
    Replace(rewardedAd, rewardedAnswered_, olderRewardeds_);
    rewardedAd = std::make_shared<primaryads::RewardedAd>(RewardedAdID);
    auto* ad = rewardedAd.get();
    ad->loaded().Subscribe([this, ad] {
        OnMain([this, ad] {
            Answered(ad, rewardedAd, rewardedAnswered_, olderRewardeds_);
            HandleRewardedAdLoaded();
        });
    });
    ad->loadFailed().Subscribe([this, ad](const AdFailure& e) {
        OnMain([this, ad, e] {
            Answered(ad, rewardedAd, rewardedAnswered_, olderRewardeds_);
            HandleRewardedAdFailedToLoad(e);
        });
    });
    // Only this event leads to a payout. Closing the ad just starts the next load, so an ad closed
    // without it grants nothing.
    ad->rewardEarned().Subscribe([this](const primaryads::RewardItem& reward) {
        OnMain([this, reward] { HandleUserEarnedReward(reward); });
    });
    ad->closed().Subscribe([this] { OnMain([this] { HandleRewardedAdClosed(); }); });
    ad->Load(primaryads::LoadRequest{});
}

bool AdmobMonetization::IsRewardedLoaded() {
    if (RewardedLoaded) return true;
    LoadRewarded();
    return false;
}

void AdmobMonetization::ShowRewarded() {
    if (rewardedAd) rewardedAd->Show();
}

void AdmobMonetization::HandleRewardedAdLoaded() {
    RewardedLoaded = true;
}

void AdmobMonetization::HandleRewardedAdFailedToLoad(const AdFailure&) {
    RewardedLoaded = false;
}

void AdmobMonetization::HandleRewardedAdClosed() {
    std::weak_ptr<bool> life = life_;
    primaryads::PrimaryAds::RunOnMainLoop([this, life] {
        if (!life.expired()) LoadRewarded();
    });
}

// The posted work captures nothing from the adapter, so it needs no life token, and the reward is
// still granted if the adapter is gone by then. The manager is looked up when the work runs.
void AdmobMonetization::HandleUserEarnedReward(const primaryads::RewardItem&) {
    // The amount and type are the network's business; the game grants its own reward.
    primaryads::PrimaryAds::RunOnMainLoop([] {
        if (auto gm = GameManager::instance) gm->OnWatchVideoReward();
    });
}

// ---------------------------------------------------------------- banners

// The standard banner and the big banner work alike; only their fields, handlers and position
// tables differ.
struct AdmobMonetization::BannerKind {
    // These are pointers to members, not to objects, so one constant entry per kind serves every
    // adapter instance; they are applied with this->*.
    std::unique_ptr<primaryads::BannerAd> AdmobMonetization::*view;
    std::string AdmobMonetization::*unit;
    int AdmobMonetization::*width;
    int AdmobMonetization::*height;
    BannerAnchor AdmobMonetization::*anchor;
    std::span<const BannerAnchor> anchors;  // by position index
    void (AdmobMonetization::*loaded)();
    void (AdmobMonetization::*failed)(const AdFailure&);
};

namespace {

// The order is part of the interface, because callers pass an index into it. The same index can
// mean different corners: 3 is BottomLeft here and BottomRight in the big banner's table, which
// has no centre anchors.
constexpr BannerAnchor kBannerAnchors[] = {BannerAnchor::TopLeft,      BannerAnchor::TopCenter,
                                           BannerAnchor::TopRight,     BannerAnchor::BottomLeft,
                                           BannerAnchor::BottomCenter, BannerAnchor::BottomRight};
constexpr BannerAnchor kBigBannerAnchors[] = {BannerAnchor::TopLeft, BannerAnchor::TopRight,
                                              BannerAnchor::BottomLeft, BannerAnchor::BottomRight};

}  // namespace

// Filled by position, so the entries must follow the field order of BannerKind. Width and height
// have the same type, and swapping them would still compile.
const AdmobMonetization::BannerKind AdmobMonetization::kStandardBanner{
    &AdmobMonetization::bannerAd,
    &AdmobMonetization::BannerAdId,
    &AdmobMonetization::BannerWidth,
    &AdmobMonetization::BannerHeight,
    &AdmobMonetization::BannerAdPositions,
    kBannerAnchors,
    &AdmobMonetization::HandleOnBannerAdLoaded,
    &AdmobMonetization::HandleOnBannerAdFailedToLoad};

const AdmobMonetization::BannerKind AdmobMonetization::kBigBanner{
    &AdmobMonetization::bigbannerAd,
    &AdmobMonetization::BigBannerAdId,
    &AdmobMonetization::BigBannerWidth,
    &AdmobMonetization::BigBannerHeight,
    &AdmobMonetization::BigBannerAdPositions,
    kBigBannerAnchors,
    &AdmobMonetization::HandleOnBigBannerAdLoaded,
    &AdmobMonetization::HandleOnBigBannerAdFailedToLoad};

// An index outside the kind's table leaves the anchor as it was.
void AdmobMonetization::PickAnchor(const BannerKind& kind, int PositionIndex) {
    if (PositionIndex >= 0 && static_cast<size_t>(PositionIndex) < kind.anchors.size())
        this->*kind.anchor = kind.anchors[static_cast<size_t>(PositionIndex)];
}

// The view is made once per run, loaded and hidden at once; a later anchor doesn't move it.
void AdmobMonetization::MakeView(const BannerKind& kind) {
    auto& view = this->*kind.view;
    if (view) return;
    view = std::make_unique<primaryads::BannerAd>(
        this->*kind.unit, primaryads::BannerSize{this->*kind.width, this->*kind.height},
        this->*kind.anchor);
    // The handlers copy the one member pointer they need instead of keeping the reference to kind.
    view->loaded().Subscribe(
        [this, loaded = kind.loaded] { OnMain([this, loaded] { (this->*loaded)(); }); });
    view->loadFailed().Subscribe([this, failed = kind.failed](const AdFailure& e) {
        OnMain([this, failed, e] { (this->*failed)(e); });
    });
    view->Load(primaryads::LoadRequest{});
    // Loading does not make a banner visible: the loaded handler only reports to the manager, and
    // the view appears through SetViewVisible.
    view->Hide();
}

// A call made before the view exists does nothing and is not remembered, so a banner shown too
// early is still hidden once it has been made.
void AdmobMonetization::SetViewVisible(const BannerKind& kind, bool visible) {
    auto& view = this->*kind.view;
    if (!view) return;
    if (visible)
        view->Show();
    else
        view->Hide();
}

// The anchor has to be picked first, as MakeView reads it only while creating the view.
void AdmobMonetization::AssignBannerPosition(int PositionIndex) {
    PickAnchor(kStandardBanner, PositionIndex);
    LoadBanner();
}

void AdmobMonetization::LoadBanner() {
    MakeView(kStandardBanner);
}

void AdmobMonetization::ShowBanner() {
    SetViewVisible(kStandardBanner, true);
}

void AdmobMonetization::HideBanner() {
    SetViewVisible(kStandardBanner, false);
}

// MyNumber tells the manager which adapter the answer came from.
void AdmobMonetization::HandleOnBannerAdLoaded() {
    if (auto m = MonetizationManager::instance) m->BannerPriority(MyNumber);
}

void AdmobMonetization::HandleOnBannerAdFailedToLoad(const AdFailure&) {
    if (auto m = MonetizationManager::instance) m->OnBannerLoadFail(MyNumber);
}

void AdmobMonetization::AssignBigBannerPosition(int PositionIndex) {
    PickAnchor(kBigBanner, PositionIndex);
    LoadBigBanner();
}

void AdmobMonetization::LoadBigBanner() {
    MakeView(kBigBanner);
}

void AdmobMonetization::ShowBigBanner() {
    SetViewVisible(kBigBanner, true);
}

void AdmobMonetization::HideBigBanner() {
    SetViewVisible(kBigBanner, false);
}

void AdmobMonetization::HandleOnBigBannerAdLoaded() {
    if (auto m = MonetizationManager::instance) m->BigBannerPriority(MyNumber);
}

void AdmobMonetization::HandleOnBigBannerAdFailedToLoad(const AdFailure&) {
    if (auto m = MonetizationManager::instance) m->OnBigBannerLoadFail(MyNumber);
}

// ---------------------------------------------------------------- app-open

bool AdmobMonetization::IsAppOpenAvailable() const {
    if (!appopenAd) return false;
    // Measures the age in hours as a double, so nothing is rounded: 90 minutes is 1.5. An ad
    // exactly kAppOpenHours old already counts as stale.
    std::chrono::duration<double, std::ratio<3600>> age = AdClock::UtcNow() - AppOpenLoadTime;
    return age.count() < kAppOpenHours;
}

void AdmobMonetization::AssignAppOpenOrientation(ScreenOrientation Orientation) {
    AppOpenOrientation = Orientation;
}

// Does nothing while a fresh ad is held. A stale one stays in appopenAd until a successful load
// replaces it.
void AdmobMonetization::LoadAppOpen() {
    if (IsAppOpenAvailable()) return;
    std::weak_ptr<bool> life = life_;
    auto done = [this, life](std::shared_ptr<primaryads::AppOpenAd> ad, const AdFailure&) {
        // The token is checked here because OnMain uses the adapter's gate, and again inside
        // because the gate may run the work later.
        if (life.expired() || !ad) return;  // a failed load is not retried
        OnMain([this, life, ad] {
            if (life.expired()) return;
            appopenAd = ad;
            // The age counts from the arrival of the ad, not from the request.
            AppOpenLoadTime = AdClock::UtcNow();
        });
    };
    appOpenLoad_ = primaryads::AppOpenAd::Load(AppOpenAdId, static_cast<int>(AppOpenOrientation),
                                               primaryads::LoadRequest{}, done);
}

void AdmobMonetization::ShowAppOpen() {
    // The first test also guarantees that appopenAd is not null below. AppOpenShowingAd turns true
    // when the shown event arrives, and from then until dismissal further calls are ignored.
    if (!IsAppOpenAvailable() || AppOpenShowingAd) return;
    appopenAd->closed().Subscribe(
        [this] { OnMain([this] { HandleAdDidDismissFullScreenContent(); }); });
    appopenAd->showFailed().Subscribe([this](const AdFailure& e) {
        OnMain([this, e] { HandleAdFailedToPresentFullScreenContent(e); });
    });
    appopenAd->shown().Subscribe(
        [this] { OnMain([this] { HandleAdDidPresentFullScreenContent(); }); });
    appopenAd->Show();
}

void AdmobMonetization::HandleAdDidPresentFullScreenContent() {
    AppOpenShowingAd = true;
}

void AdmobMonetization::HandleAdDidDismissFullScreenContent() {
    // The used ad must go before the load: LoadAppOpen returns early while a fresh ad is held, so
    // without the reset no new one would be requested.
    appopenAd.reset();
    AppOpenShowingAd = false;
    LoadAppOpen();
}

void AdmobMonetization::HandleAdFailedToPresentFullScreenContent(const AdFailure&) {
    // An ad that failed to show is dropped for the same reason as a dismissed one, so that
    // LoadAppOpen really sends a request.
    appopenAd.reset();
    LoadAppOpen();
}
