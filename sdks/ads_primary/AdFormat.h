#pragma once

namespace primaryads {

// The ad formats of the network; a big banner is a banner of another size.
enum class AdFormat { Interstitial, Rewarded, Banner, AppOpen };

// The format's name in the trace and in the `--ads` file.
constexpr const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::AppOpen:
            return "app_open";
    }
    return "unknown";
}

}  // namespace primaryads
