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

std::optional<std::string>& UrlOverride() {
    static std::optional<std::string> url;
    return url;
}

}  // namespace

void ServerIntegrationManager::SetUrlOverride(const std::string& url) {
    UrlOverride() = url;
}

void ServerIntegrationManager::ClearUrlOverride() {
    UrlOverride().reset();
}

std::string ServerIntegrationManager::EffectiveUrl() const {
    return UrlOverride() ? *UrlOverride() : URL;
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
    auto manager = MonetizationManager::instance;
    if (!manager) {
        bw::Log::Error("monetization configuration: no MonetizationManager to configure");
        return;
    }
    std::string error;
    if (!ConfigDecoder::DecodeConfig(body, manager->MData, error))
        bw::Log::Error("monetization configuration ignored: " + error);
    manager->OnInitialization();
}

BW_REGISTER_COMPONENT(ServerIntegrationManager)
