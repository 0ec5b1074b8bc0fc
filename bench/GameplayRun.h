// The gameplay scene at one level, played by the built-in player, with the boot scene's
// long-lived managers about: shared by the gameplay benchmarks and the instruction counter.
#pragma once
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/WalkTo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIService.h"
#include "game/GA.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/PersistantData.h"
#include "game/UIManager.h"

namespace benchrun {

constexpr double kFrame = 1.0 / 60.0;

// Entering the level plays it up to the moment the teacher has her controls; frames from then on
// are the level being played.
struct GameplayRun {
    bw::Engine engine;
    FILE* sink = std::fopen("/dev/null", "w");
    std::unique_ptr<Autoplay> player;
    GameManager* gm = nullptr;
    int level;
    // Time spent in the built-in player (its taps and walk_to's steering), so the game's own
    // part of a frame can be told apart; `aroundPlayer` runs as it starts and ends.
    double playerSeconds = 0.0;
    std::function<void(bool starting)> aroundPlayer;

    explicit GameplayRun(int levelIndex) : level(levelIndex) {
        bw::Log::SetEcho(false);
        bw::SceneLoader::Install(engine);
        engine.Service<bw::InputService>();
        engine.Service<bw::UIService>();
        bw::LoadContext ctx;
        auto* managers = engine.CreateObject("GameManager");
        gm = managers->AddComponent<GameManager>();
        gm->GData = bw::AssetStore::Get<GameData>("GameData", ctx);
        auto* pd = managers->AddComponent<PersistantData>();
        pd->GData = gm->GData;
        pd->_GA = bw::AssetStore::Get<GA>("GA", ctx);
        engine.DontDestroyOnLoad(managers);
        player = std::make_unique<Autoplay>(engine, sink);
        // Hooks of a phase run in the order they were added: the clock starts, walk_to steers,
        // the player taps, the clock stops.
        using Clock = std::chrono::steady_clock;
        auto started = std::make_shared<Clock::time_point>();
        engine.AddHook(bw::Phase::Input, [this, started] {
            if (aroundPlayer) aroundPlayer(true);
            *started = Clock::now();
        });
        WalkTo::Of(engine);
        engine.AddHook(bw::Phase::Input, [this, started] {
            if (player) player->Tick();
            playerSeconds += std::chrono::duration<double>(Clock::now() - *started).count();
            if (aroundPlayer) aroundPlayer(false);
        });
        Enter();
    }
    ~GameplayRun() {
        player.reset();
        if (sink) std::fclose(sink);
    }
    // Loads the level and plays until the teacher has her controls.
    void Enter() {
        gm->LevelSelected = level;
        std::string error;
        if (!engine.LoadSceneNow("Gameplay", &error)) {
            bw::Log::Error(error);
            return;
        }
        for (int i = 0; i < 600 && !Playing(); ++i)
            engine.Frame(kFrame);
    }
    bool Playing() const {
        UIManager* ui = UIManager::instance.get();
        return ui && ui->ControllerPanel && ui->ControllerPanel->activeInHierarchy();
    }
    bool Done() const {
        UIManager* ui = UIManager::instance.get();
        return !ui || (ui->CompletePanel && ui->CompletePanel->activeInHierarchy());
    }
};

}  // namespace benchrun
