#pragma once
#include <optional>
#include <string>

#include "sdks/ads_secondary/InitListener.h"
#include "sdks/ads_secondary/LoadListener.h"
#include "sdks/ads_secondary/PlacementOnScreen.h"
#include "sdks/ads_secondary/ShowListener.h"

namespace secondaryads {

// The secondary ad network's SDK: initialize with a game id, then load and show placements; the
// outcome of each call goes to the listener given with it. A loaded placement holds one ad: it
// is shown once and must be loaded again before the next show.
//
// Called on the main loop; every listener call arrives there too, through the engine's
// main-loop executor, and never for a listener that no longer exists. The network runs on the
// unscaled game clock. Each engine has its own SDK state.
class SecondaryAds {
public:
    static void Initialize(const std::string& gameId, bool testMode, InitListener* listener);
    // Initialization has completed.
    static bool IsInitialized();

    static void Load(const std::string& placementId, LoadListener* listener);
    static void Show(const std::string& placementId, ShowListener* listener);

    // ---- overlay ----
    static std::optional<PlacementOnScreen> ShowingAd();
    // The overlay's close button: a show closed before its end completes as skipped. False when
    // nothing is on screen.
    static bool CloseShowingAd();
};

}  // namespace secondaryads
