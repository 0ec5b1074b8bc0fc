#pragma once
// The game as the headless runner starts it, in the test process: the shipped scenes, the
// data directory's store, the analytics log, the stand-in ad networks told about the
// application's state, and an optional scenario played through the input layer. The clock is
// stepped by the test, so it can look at the game between frames.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/Scenario.h"
#include "app/ScenarioPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputService.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UIService.h"
#include "monetization/ConfigDecoder.h"
#include "monetization/MonetizationManager.h"
#include "sdks/ads_primary/PrimaryAds.h"
#include "sdks/analytics/Analytics.h"

namespace reliability {

namespace fs = std::filesystem;

// Threads of this process right now.
inline int ThreadCount() {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') ++n;
        closedir(dir);
    }
    return n;
}

// The thread count once it has stopped changing (servers started just before may still be
// starting their worker pools).
inline int SteadyThreadCount() {
    int last = ThreadCount();
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int now = ThreadCount();
        if (now == last) return now;
        last = now;
    }
    return last;
}

// Waits (a little) for the thread count to come back to `count`; returns the last count seen.
inline int SettleThreads(int count) {
    int now = ThreadCount();
    for (int i = 0; i < 200 && now != count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = ThreadCount();
    }
    return now;
}

class GameRig {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit GameRig(const fs::path& dataDir) {
        bw::Application::SetHeadless(true);
        bw::SceneLoader::Install(engine);
        bw::PlayerPrefs::Get().store().Open((dataDir / "prefs.sqlite").string());
        analyticsdk::Analytics::SetDataDirectory(dataDir.string());
        pauseListener_ = bw::Application::AddPauseListener([](bool paused) {
            primaryads::PrimaryAds::NotifyAppState(paused ? primaryads::AppState::Background
                                                          : primaryads::AppState::Foreground);
        });
        engine.AddHook(bw::Phase::Input, [this] {
            if (player_) player_->Tick();
        });
        engine.Service<bw::InputService>();
        engine.Service<bw::UIService>();
    }
    ~GameRig() { bw::Application::RemovePauseListener(pauseListener_); }

    // Plays `steps` (a scenario document) from the next frame on.
    void Play(const nlohmann::json& scenario) {
        Scenario parsed;
        std::string error;
        ASSERT_TRUE(Scenario::Parse(scenario, parsed, error)) << error;
        player_ = std::make_unique<ScenarioPlayer>(std::move(parsed));
    }

    bool Boot() { return engine.LoadSceneNow("Boot"); }

    // Frames until the game clock reaches `seconds` since launch.
    void RunUntil(double seconds) {
        while (engine.unscaledTime() + 1e-9 < seconds)
            engine.Frame(kFrame);
    }

    // Frames (with a short real pause between them, for work on other threads) until `done` or
    // until `limit` of wall time has passed. Returns whether `done` came true.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.Frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    double now() const { return engine.unscaledTime(); }

    bw::Engine engine;

private:
    std::unique_ptr<ScenarioPlayer> player_;
    int pauseListener_ = 0;
};

// The game time at which a scene finished loading, from the trace; negative if it never did.
inline double SceneLoadedAt(const std::string& name) {
    for (const auto& e : bw::Trace::Captured("scene"))
        if (e.value("name", "") == name) return e.value("t", -1.0);
    return -1.0;
}

// The settings every field takes when no document arrives.
inline CorvaneMonetization::MonetizationData Fallbacks() {
    CorvaneMonetization::MonetizationData d;
    std::string error;
    ConfigDecoder::DecodeConfig("", d, error);
    return d;
}

// Every field of two settings records that differs, by name; empty when they are equal.
inline std::string SettingsDifference(const CorvaneMonetization::MonetizationData& a,
                                      const CorvaneMonetization::MonetizationData& b) {
    // clang-format off
    std::string out;
#define BW_FIELD(F) \
    if (a.F != b.F) out += std::string(out.empty() ? "" : ", ") + #F;
    BW_FIELD(isTesting) BW_FIELD(PI1) BW_FIELD(PI2) BW_FIELD(PI3) BW_FIELD(PI4) BW_FIELD(PI5)
    BW_FIELD(PI6) BW_FIELD(PI7) BW_FIELD(PB1) BW_FIELD(PB2) BW_FIELD(PB3) BW_FIELD(PB4)
    BW_FIELD(PB5) BW_FIELD(PB6) BW_FIELD(PR1) BW_FIELD(PR2) BW_FIELD(PR3) BW_FIELD(PR4)
    BW_FIELD(PR5) BW_FIELD(PR6) BW_FIELD(PR7) BW_FIELD(PBB1) BW_FIELD(PBB2) BW_FIELD(PBB3)
    BW_FIELD(PBB4) BW_FIELD(PBB5) BW_FIELD(PBB6) BW_FIELD(PlayBtnInt) BW_FIELD(LevelBtnInt)
    BW_FIELD(CompleteInt) BW_FIELD(FailInt) BW_FIELD(PauseBtnInt) BW_FIELD(HomeBtnInt)
    BW_FIELD(ExitBtnInt) BW_FIELD(RewardedVideo) BW_FIELD(AppOpen) BW_FIELD(FirstSceneB)
    BW_FIELD(MainMenuB) BW_FIELD(SettingB) BW_FIELD(InfoB) BW_FIELD(ExitB) BW_FIELD(StoreB)
    BW_FIELD(LoadingB) BW_FIELD(LevelSelectionB) BW_FIELD(ModeSelectionB)
    BW_FIELD(CharacterSelectionB) BW_FIELD(GarageSelectionB) BW_FIELD(GamePlayB) BW_FIELD(PauseB)
    BW_FIELD(CompleteB) BW_FIELD(FailB) BW_FIELD(WatchVideoB) BW_FIELD(OtherSceneB)
    BW_FIELD(FirstSceneBB) BW_FIELD(SettingBB) BW_FIELD(InfoBB) BW_FIELD(ExitBB) BW_FIELD(StoreBB)
    BW_FIELD(LoadingBB) BW_FIELD(LevelSelectionBB) BW_FIELD(ModeSelectionBB)
    BW_FIELD(CharacterSelectionBB) BW_FIELD(GarageSelectionBB) BW_FIELD(PauseBB)
    BW_FIELD(CompleteBB) BW_FIELD(FailBB) BW_FIELD(WatchVideoBB) BW_FIELD(OtherSceneBB)
#undef BW_FIELD
    return out;
    // clang-format on
}

}  // namespace reliability
