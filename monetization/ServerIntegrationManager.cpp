/*
 * Obtains the monetization configuration text once per run and turns it into the mediation
 * manager's settings. Start chooses the address and either launches a download or continues at
 * once with an empty body. Both paths end in HandOver, which decodes into the live manager and
 * only then initializes it.
 */
#include "monetization/ServerIntegrationManager.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "monetization/ConfigDecoder.h"
#include "monetization/ConfigDownload.h"
#include "monetization/MonetizationManager.h"

using MonetizationCorvane::MonetizationManager;

namespace {

// The --config-url address, kept with the engine it was given to.
struct ConfigUrlOverride : bw::EngineService {
    explicit ConfigUrlOverride(bw::Engine&) {}
    std::optional<std::string> url;
};

}  // namespace

void ServerIntegrationManager::SetUrlOverride(const std::string& url) {
    bw::Engine::Current().Service<ConfigUrlOverride>().url = url;
}

std::string ServerIntegrationManager::EffectiveUrl() const {
    // An override set to the empty text still wins over the scene's URL, and so means no fetch.
    auto* over = bw::Engine::Current().FindService<ConfigUrlOverride>();
    return over && over->url ? *over->url : URL;
}

void ServerIntegrationManager::Start() {
    GdataInititalizationFromServer();
}

void ServerIntegrationManager::GdataInititalizationFromServer() {
    auto& download = bw::Engine::Current().Service<ConfigDownload>();
    // Once per run, even if the boot scene were opened again.
    if (!download.Claim()) return;
    std::string url = EffectiveUrl();
    if (url.empty()) {
        HandOver("");
        return;
    }
    download.Fetch(url, [](const std::string& body) { HandOver(body); });
}

void ServerIntegrationManager::HandOver(const std::string& body) {
    // Looked up when the body arrives, not when the fetch starts, so no manager pointer is held
    // during the download.
    auto manager = MonetizationManager::instance;
    if (!manager) {
        bw::Log::Error("monetization configuration: no MonetizationManager to configure");
        return;
    }
    std::string error;
    if (!ConfigDecoder::DecodeConfig(body, manager->MData, error))
        bw::Log::Error("monetization configuration ignored: " + error);
    // Runs after a decode error too: the error is only logged.
    manager->OnInitialization();
}

BW_REGISTER_COMPONENT(ServerIntegrationManager)
