#include "app/GameApp.h"

#include "app/AdViews.h"
#include "app/Autoplay.h"
#include "app/PlayMetrics.h"
#include "app/WalkTo.h"
#include "app/WindowRunner.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Trace.h"
#include "engine/input/InputService.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/null/NullPlatform.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UIService.h"
#include "monetization/ConfigDownload.h"
#include "monetization/ServerIntegrationManager.h"
#include "sdks/AdsBehaviour.h"
#include "sdks/ads_primary/PrimaryAds.h"
#include "sdks/analytics/Analytics.h"

namespace {

std::atomic<bool> g_signalled{false};

void OnSignal(int) {
    g_signalled.store(true);
}

}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    if (pauseListener_) bw::Application::RemovePauseListener(pauseListener_);
    engine_.reset();
    bw::Trace::Close();
    bw::Log::CloseFile();
}

void GameApp::AddFrameDriver(std::function<void()> driver) {
    drivers_.push_back(std::move(driver));
}

bool GameApp::Prepare(std::string& error) {
    bw::Log::SetVerbose(options_.verbose);
    // Read every outside file before anything starts, so a bad one ends the run at once.
    if (!options_.scriptFile.empty()) {
        Scenario scenario;
        if (!Scenario::Load(options_.scriptFile, scenario, error)) return false;
        scenario_ = std::make_unique<ScenarioPlayer>(std::move(scenario));
    }
    if (!options_.adsFile.empty() && !sdksim::LoadAdsBehaviour(options_.adsFile, error))
        return false;
    if (!options_.traceFile.empty() && !bw::Trace::Open(options_.traceFile, error)) return false;
    engine_ = std::make_unique<bw::Engine>();
    bw::Application::SetHeadless(options_.headless);
    if (!options_.assetsDir.empty()) bw::AssetPaths::Get().SetRoot(options_.assetsDir);
    if (!options_.scenesDir.empty())
        bw::SceneLoader::SetDirectories(options_.scenesDir, options_.scenesDir + "/../prefabs");
    bw::SceneLoader::Install(*engine_);

    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec)
        bw::Log::Error("cannot create the data directory " + options_.dataDir + ": " +
                       ec.message() + "; progress is kept in memory only");
    // One copy of the game per data folder: the one that quit last would save its stale
    // progress over the other's. A run that saves nothing needs no lock and holds none.
    std::string held;
    if (!ec && !options_.noSave &&
        dataLock_.Acquire(options_.dataDir, held) == bw::DataDirLock::Result::HeldElsewhere) {
        error = "the game is already running with the data folder " + options_.dataDir + " (" +
                held +
                "); quit that copy first, or start this one with --no-save to play "
                "without saving";
        prepareStatus_ = 3;
        return false;
    }
    // The log file after the lock, so a second copy never moves the first one's log aside; a
    // run that saves nothing writes nothing in the data folder.
    if (std::string why; !ec && !options_.noSave && !bw::Log::OpenFile(options_.dataDir, why))
        bw::Log::Error(why);
    bw::PreferencesStore::Options storeOptions;
    if (options_.noSave) {
        storeOptions.readOnly = true;
        storeOptions.readOnlyReason = "saving is turned off for this run (--no-save)";
    }
    // Opened even then: the store marks itself unwritable, so every save says it failed.
    bw::PlayerPrefs::Get().store().Open(options_.dataDir + "/prefs.sqlite", storeOptions);
    analyticsdk::Analytics::SetDataDirectory(options_.dataDir);
    if (options_.configUrlSet) ServerIntegrationManager::SetUrlOverride(options_.configUrl);
    // The application's state reaches the primary ad network as well as the components.
    pauseListener_ = bw::Application::AddPauseListener([](bool paused) {
        primaryads::PrimaryAds::NotifyAppState(paused ? primaryads::AppState::Background
                                                      : primaryads::AppState::Foreground);
    });
    if (scenario_) AddFrameDriver([this] { scenario_->Tick(); });
    if (scenario_) metrics_ = std::make_unique<PlayMetrics>(*engine_);
    // Drivers first, then the input service's own frame start, so a key pressed by a driver
    // counts in the same frame. Drivers may be added later (start steps), hence the index.
    engine_->AddHook(bw::Phase::Input, [this] {
        for (size_t i = 0; i < drivers_.size(); ++i)
            drivers_[i]();
    });
    engine_->Service<bw::InputService>();
    engine_->Service<bw::UIService>();
    AdViews::Install(*engine_);
    ScenarioPlayer::SetWalkToHandler(&WalkTo::ScenarioStep);
    if (options_.autoplay) Autoplay::Install(*this);
    return true;
}

int GameApp::Start() {
    std::string error;
    if (options_.noDisplayFallback)
        std::fprintf(stderr, "bellwood: no display found: playing headless with --autoplay\n");
    if (!Prepare(error)) {
        // The message may quote outside files (a scenario, the ads file): shown escaped.
        std::fprintf(stderr, "bellwood: %s\n", bw::Printable(error).c_str());
        return prepareStatus_;
    }
    // The loader logs why a boot scene can't be started.
    if (!engine_->LoadSceneNow(options_.bootScene, &error)) return 1;
    return -1;
}

int GameApp::Run() {
    if (int status = Start(); status >= 0) return status;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (options_.headless) {
        bw::NullPlatform platform(options_.fps);
        std::string error;
        platform.Open(*engine_, error);
        // The clock runs by the frame here, not by the wall: before each frame it waits for
        // the configuration's answer rather than racing it.
        auto& download = engine_->Service<ConfigDownload>();
        bw::MainLoop loop(*engine_, platform,
                          {options_.seconds, [&download] {
                               download.WaitForAnswer([] { return g_signalled.load(); });
                               return g_signalled.load();
                           }});
        loop.Run();
        platform.Close();
    } else if (WindowRunner::Run(*this, [] { return g_signalled.load(); }) != 0) {
        return 1;  // no window or no GL; the reason is printed
    }
    if (metrics_) metrics_->Log();
    engine_->RunQuitCallbacks();
    // A trace that lost lines would pass for a whole run: the run fails instead.
    if (!options_.traceFile.empty() && !bw::Trace::Close()) {
        std::fprintf(stderr, "bellwood: %s\n", bw::Trace::WriteError().c_str());
        return exitStatus_ == 0 ? 1 : exitStatus_;
    }
    return exitStatus_;
}

#ifdef __EMSCRIPTEN__
int GameApp::StartOnPage(std::function<void(int)> finished) {
    if (int status = Start(); status >= 0) return status;
    if (options_.headless) {
        std::fprintf(stderr, "bellwood: a page has no headless mode\n");
        return 2;
    }
    int opened = WindowRunner::Start(
        *engine_, options_, {}, WindowRunner::Options{}, [this, finished = std::move(finished)] {
            engine_->RunQuitCallbacks();
            int status = exitStatus_;
            // A trace that lost lines would pass for a whole run: the run fails instead.
            if (!options_.traceFile.empty() && !bw::Trace::Close()) {
                std::fprintf(stderr, "bellwood: %s\n", bw::Trace::WriteError().c_str());
                if (status == 0) status = 1;
            }
            if (finished) finished(status);
        });
    return opened != 0 ? 1 : -1;
}
#endif
