#pragma once
// A headless engine with the mediation manager on the stand-in ad networks, in a deterministic
// mode: the network's behaviour comes from an `--ads` document given by the test, and every ad
// call and outcome is read back from the trace.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "game/GameData.h"
#include "monetization/AdClock.h"
#include "monetization/ConfigDecoder.h"
#include "monetization/MonetizationManager.h"
#include "sdks/AdsBehaviour.h"
#include "sdks/ads_primary/PrimaryAds.h"
#include "support/QuietLog.h"

namespace adstest {

using MonetizationCorvane::MonetizationManager;

inline const std::array<const char*, 6> kTiers = {"UltraHigh", "SuperHigh", "SimpleHigh",
                                                  "SuperMed",  "SimpleMed", "SimpleLow"};

// Ad units of the rig: "<Tier>/<format>", one per tier and format.
inline std::string Unit(int bannerIndex, const char* format) {
    return std::string(kTiers[bannerIndex]) + "/" + format;
}
inline const std::string kUnityInt = "unity-interstitial";
inline const std::string kUnityRew = "unity-rewarded";
inline const std::string kAppOpenUnit = "app-open";

// Settings as the configuration would leave them with no document: every fallback.
inline CorvaneMonetization::MonetizationData Fallbacks() {
    CorvaneMonetization::MonetizationData d;
    std::string error;
    ConfigDecoder::DecodeConfig("", d, error);
    return d;
}

class AdsTestRig : public ::testing::Test {
protected:
    void SetUp() override {
        sdksim::AdsBehaviour::Reset();
        gdata = std::make_shared<GameData>();
    }
    void TearDown() override {
        sdksim::AdsBehaviour::Reset();
        AdClock::UseSystemClock();
    }

    // Installs the stand-ins' behaviour from an `--ads` document.
    void Behaviour(const nlohmann::json& doc) {
        sdksim::AdsBehaviour b;
        std::string error;
        ASSERT_TRUE(sdksim::AdsBehaviour::FromJson(doc, b, error)) << error;
        sdksim::AdsBehaviour::Install(std::move(b));
    }

    // Creates the manager in a scene of its own, with the rig's ad units.
    MonetizationManager* Create() {
        engine.RegisterSceneBuilder("Ads", [this](bw::Scene& s, std::string&) {
            auto* m = s.CreateObject("Monetization")->AddComponent<MonetizationManager>();
            m->Gdata = gdata;
            m->UnityId = "rig-game";
            m->UnityInt = kUnityInt;
            m->UnityRew = kUnityRew;
            std::string* units[6][4] = {
                {&m->AdmobUltraHighInt, &m->AdmobUltraHighRew, &m->AdmobUltraHighB,
                 &m->AdmobUltraHighBB},
                {&m->AdmobSuperHighInt, &m->AdmobSuperHighRew, &m->AdmobSuperHighB,
                 &m->AdmobSuperHighBB},
                {&m->AdmobSimpleHighInt, &m->AdmobSimpleHighRew, &m->AdmobSimpleHighB,
                 &m->AdmobSimpleHighBB},
                {&m->AdmobSuperMedInt, &m->AdmobSuperMedRew, &m->AdmobSuperMedB,
                 &m->AdmobSuperMedBB},
                {&m->AdmobSimpleMedInt, &m->AdmobSimpleMedRew, &m->AdmobSimpleMedB,
                 &m->AdmobSimpleMedBB},
                {&m->AdmobSimpleLowInt, &m->AdmobSimpleLowRew, &m->AdmobSimpleLowB,
                 &m->AdmobSimpleLowBB},
            };
            const char* formats[4] = {"interstitial", "rewarded", "banner", "bigbanner"};
            for (int t = 0; t < 6; ++t)
                for (int f = 0; f < 4; ++f)
                    *units[t][f] = Unit(t, formats[f]);
            m->AdmobAppOpen = kAppOpenUnit;
            return true;
        });
        EXPECT_TRUE(engine.LoadSceneNow("Ads"));
        manager = MonetizationManager::instance.get();
        return manager;
    }

    // The configuration's hand-over with these settings.
    void Start(const CorvaneMonetization::MonetizationData& settings = Fallbacks()) {
        if (!manager) Create();
        manager->MData = settings;
        manager->OnInitialization();
    }

    void Run(double seconds, double dt = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += dt)
            engine.Frame(dt);
    }

    // Trace `ad` events, optionally of one op and unit.
    static std::vector<nlohmann::ordered_json> Ads(const std::string& op = "",
                                                   const std::string& unit = "") {
        std::vector<nlohmann::ordered_json> out;
        for (auto& e : bw::Trace::Captured("ad"))
            if ((op.empty() || e["op"] == op) && (unit.empty() || e["unit"] == unit))
                out.push_back(e);
        return out;
    }
    static size_t Count(const std::string& op, const std::string& unit) {
        return Ads(op, unit).size();
    }

    // The stand-in's banner view of a unit; fails the test when there is none.
    static primaryads::BannerOnScreen View(const std::string& unit) {
        for (auto& b : primaryads::PrimaryAds::Banners())
            if (b.unit == unit) return b;
        ADD_FAILURE() << "no banner view for " << unit;
        return {};
    }
    // Units of the standard banners on screen.
    static std::vector<std::string> VisibleBanners(const char* format = "banner") {
        std::vector<std::string> out;
        for (auto& b : primaryads::PrimaryAds::Banners())
            if (b.visible && b.unit.ends_with(std::string("/") + format)) out.push_back(b.unit);
        return out;
    }

    bw::Engine engine;
    std::shared_ptr<GameData> gdata;
    MonetizationManager* manager = nullptr;

private:
    // Declared after the engine: the log and the trace start empty once the engine is built.
    testsupport::QuietLog quiet_{testsupport::QuietLog::kCaptureTrace};
};

}  // namespace adstest
