#pragma once
#include <memory>
#include <string>

#include "sdks/ads_secondary/ListenerToken.h"

namespace secondaryads {

enum class LoadError { Internal, NotInitialized, InvalidPlacement, NoFill };

// Told once how each SecondaryAds::Load ended. Called on the main loop, and only while the
// listener exists.
class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void OnPlacementLoaded(const std::string& placementId) = 0;
    virtual void OnPlacementFailedToLoad(const std::string& placementId, LoadError error,
                                         const std::string& message) = 0;

    std::weak_ptr<void> listenerLifetime() const { return token_.watch(); }

protected:
    LoadListener() = default;
    LoadListener(const LoadListener&) = default;
    LoadListener& operator=(const LoadListener&) = default;

private:
    ListenerToken token_;
};

}  // namespace secondaryads
