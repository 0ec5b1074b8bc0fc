#pragma once
#include <memory>
#include <string>

#include "sdks/ads_secondary/ListenerToken.h"

namespace secondaryads {

enum class InitError { Internal, InvalidGameId };

// Told once how SecondaryAds::Initialize ended. Called on the main loop, and only while the
// listener exists.
class InitListener {
public:
    virtual ~InitListener() = default;
    virtual void OnInitComplete() = 0;
    virtual void OnInitFailed(InitError error, const std::string& message) = 0;

    std::weak_ptr<void> listenerLifetime() const { return token_.watch(); }

protected:
    InitListener() = default;
    InitListener(const InitListener&) = default;
    InitListener& operator=(const InitListener&) = default;

private:
    ListenerToken token_;
};

}  // namespace secondaryads
