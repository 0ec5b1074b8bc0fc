#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/PlayMetrics.h"
#include "app/ScenarioPlayer.h"
#include "engine/storage/DataDirLock.h"

namespace bw {
class Engine;
}

// One run of the game: sets up the engine and its services from the options, loads the boot
// scene and runs frames until something quits.
class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    // The exit status: 0 normally, 1 when the boot scene can't be started (or the trace could not
    // be written whole), 2 for bad input, 3 when another copy of the game holds the data folder.
    int Run();
    // Run's first half: sets everything up and loads the boot scene, ready for its first frame.
    // Returns -1 when ready, else the exit status Run would return.
    int Start();
#ifdef __EMSCRIPTEN__
    // On a page: starts and hands the frames to the browser. Returns -1 while it runs (then
    // `finished` gets the exit status after the last frame), else the exit status at once.
    int StartOnPage(std::function<void(int)> finished);
#endif

    // Work run once per frame from the input phase (scenario player, autoplay).
    void AddFrameDriver(std::function<void()> driver);
    // The status Run returns unless something fails (autoplay sets it from its result).
    void SetExitStatus(int status) { exitStatus_ = status; }

    const AppOptions& options() const { return options_; }
    bw::Engine& engine() { return *engine_; }

private:
    bool Prepare(std::string& error);

    AppOptions options_;
    // Declared before the engine, so it is let go only after the last save.
    bw::DataDirLock dataLock_;
    int prepareStatus_ = 2;
    std::unique_ptr<bw::Engine> engine_;
    std::vector<std::function<void()>> drivers_;
    std::unique_ptr<ScenarioPlayer> scenario_;
    // What a scripted run looked like to a player (camera, ads over controls), logged at the end.
    std::unique_ptr<PlayMetrics> metrics_;
    int exitStatus_ = 0;
    int pauseListener_ = 0;
};
