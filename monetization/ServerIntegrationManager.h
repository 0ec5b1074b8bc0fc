#pragma once
#include <string>

#include "engine/core/Component.h"

// Downloads the monetization configuration when the boot scene starts, decodes every value
// into the mediation manager's settings and then starts the ad networks. The fetch runs in
// the background; the hand-over comes only after every field has been written. With no
// address (or a failed fetch) every field takes its fallback and the networks start anyway.
class ServerIntegrationManager : public bw::Component {
public:
    // Address of the configuration document; empty: no fetch.
    std::string URL;

    // An address that wins over the scene's (the --config-url option), for the current engine.
    // Set before the boot scene starts.
    static void SetUrlOverride(const std::string& url);
    // The address this component fetches: the override when one is set, else URL.
    std::string EffectiveUrl() const;

    void Start() override;

    template <class B>
    static void Describe(B& t) {
        t.field("URL", &ServerIntegrationManager::URL);
    }

private:
    void GdataInititalizationFromServer();
    // Decodes `body` (possibly empty) into the live manager's settings and hands over.
    static void HandOver(const std::string& body);
};
