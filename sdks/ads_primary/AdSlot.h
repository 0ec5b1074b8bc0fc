#pragma once
#include <cstdint>
#include <string>

#include "sdks/ads_primary/AdFailure.h"
#include "sdks/ads_primary/AdFormat.h"
#include "sdks/ads_primary/BannerAnchor.h"
#include "sdks/ads_primary/BannerSize.h"
#include "sdks/ads_primary/RewardItem.h"
#include "sdks/ads_primary/Signal.h"

namespace primaryads::detail {

enum class AdStatus { Idle, Loading, Loaded, Showing, Used };

// The state behind one ad object, shared between the object the game holds and the answers the
// network still owes it. When the game drops the object, `alive` goes false and the answers in
// flight are dropped with it; nothing here points back at game code.
struct AdSlot {
    AdSlot(AdFormat f, std::string u) : format(f), unit(std::move(u)) {}

    AdFormat format;
    std::string unit;
    AdStatus status = AdStatus::Idle;
    bool alive = true;
    uint64_t generation = 0;  // bumped by every load; older answers are stale

    // Banner views.
    BannerSize size;
    BannerAnchor anchor = BannerAnchor::BottomCenter;
    bool customPosition = false;
    int x = 0, y = 0;
    bool visible = true;
    bool hasAd = false;

    int orientation = 0;  // app-open requests

    Signal<> loaded;
    Signal<const AdFailure&> loadFailed;
    Signal<> shown;
    Signal<const AdFailure&> showFailed;
    Signal<> closed;
    Signal<const RewardItem&> rewardEarned;

    void Drop() {
        alive = false;
        loaded.Clear();
        loadFailed.Clear();
        shown.Clear();
        showFailed.Clear();
        closed.Clear();
        rewardEarned.Clear();
    }
};

}  // namespace primaryads::detail
