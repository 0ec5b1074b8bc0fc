#pragma once
#include <optional>
#include <string_view>

#include "sdks/ads_primary/AdFormat.h"

namespace primaryads {

// The network's published test ad units: they always fill (unless a rule of the `--ads` file
// says otherwise), and each serves its own format only.
class PublishedTestUnits {
public:
    static constexpr std::string_view kInterstitial = "ca-app-pub-3940256099942544/1033173712";
    static constexpr std::string_view kRewarded = "ca-app-pub-3940256099942544/5224354917";
    static constexpr std::string_view kBanner = "ca-app-pub-3940256099942544/6300978111";
    static constexpr std::string_view kAppOpen = "ca-app-pub-3940256099942544/3419835294";

    static bool Contains(std::string_view unit) { return FormatOf(unit).has_value(); }
    static std::optional<AdFormat> FormatOf(std::string_view unit) {
        if (unit == kInterstitial) return AdFormat::Interstitial;
        if (unit == kRewarded) return AdFormat::Rewarded;
        if (unit == kBanner) return AdFormat::Banner;
        if (unit == kAppOpen) return AdFormat::AppOpen;
        return std::nullopt;
    }
};

}  // namespace primaryads
