#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "sdks/ads_primary/AppState.h"
#include "sdks/ads_primary/BannerOnScreen.h"
#include "sdks/ads_primary/CallbackHandle.h"
#include "sdks/ads_primary/FullScreenOnScreen.h"
#include "sdks/ads_primary/InitStatus.h"

namespace primaryads {

// The primary ad network's SDK: start-up, the application-state notification, the main-loop
// executor, and what the window's overlay needs to draw. The ad objects are InterstitialAd,
// RewardedAd, BannerAd and AppOpenAd.
//
// Everything here is called on the main loop, and every callback arrives there: answers of the
// simulated network are handed to the engine's main-loop executor and run at the start of a
// frame. The network runs on the unscaled game clock (a phone loads ads in real time, whatever
// the game's time scale). Each engine has its own SDK state.
class PrimaryAds {
public:
    using InitDone = std::function<void(const InitStatus&)>;

    // Starts the SDK; `done` runs once when it has started (at once on the next frame if it
    // already has). The callback is kept until then: give it a guard (a bw::Ref) when its target
    // may go away first.
    static void Initialize(InitDone done);
    static bool IsInitialized();

    // Runs `action` once on the main loop at the next frame. Any thread may call it while the
    // engine runs.
    static void RunOnMainLoop(std::function<void()> action);

    // The application going to the background or coming back. The handler runs on the main loop
    // while the returned handle is kept.
    [[nodiscard]] static CallbackHandle SubscribeAppState(std::function<void(AppState)> handler);
    // Called by the platform layer (window, scenario player) when the application's state
    // changes.
    static void NotifyAppState(AppState state);

    // ---- overlay ----
    // Every live banner view, in creation order.
    static std::vector<BannerOnScreen> Banners();
    // The full-screen ad on screen, if any.
    static std::optional<FullScreenOnScreen> ShowingAd();
    // The overlay's close button. False when nothing is on screen.
    static bool CloseShowingAd();
};

}  // namespace primaryads
