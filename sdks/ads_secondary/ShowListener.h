#pragma once
#include <memory>
#include <string>

#include "sdks/ads_secondary/ListenerToken.h"

namespace secondaryads {

enum class ShowError { Internal, NotInitialized, NotReady, AlreadyShowing };

// How a show ended: watched to the end, closed early, or not known.
enum class ShowCompletion { Completed, Skipped, Unknown };

// Told how a SecondaryAds::Show goes: failed, or started and later completed; clicked when the
// player taps the ad. Called on the main loop, and only while the listener exists.
class ShowListener {
public:
    virtual ~ShowListener() = default;
    virtual void OnShowFailed(const std::string& placementId, ShowError error,
                              const std::string& message) = 0;
    virtual void OnShowStarted(const std::string& placementId) = 0;
    virtual void OnShowClicked(const std::string& placementId) = 0;
    virtual void OnShowCompleted(const std::string& placementId, ShowCompletion completion) = 0;

    std::weak_ptr<void> listenerLifetime() const { return token_.watch(); }

protected:
    ShowListener() = default;
    ShowListener(const ShowListener&) = default;
    ShowListener& operator=(const ShowListener&) = default;

private:
    ListenerToken token_;
};

}  // namespace secondaryads
