#pragma once
#include <functional>

namespace bw {

class Engine;
class Platform;

// The game's frames on a platform: each frame the platform's events, one engine frame of the
// platform's frame time, then the platform shows it. Written as one step, Frame(), so that a
// platform that owns the loop (a browser page) can call it from its own frame callback.
class MainLoop {
public:
    struct Options {
        // Stop when the game clock (unscaled) reaches this; < 0: never.
        double seconds = -1.0;
        // Asked before each frame; true stops the run (a signal, a test).
        std::function<bool()> interrupted;
    };

    MainLoop(Engine& engine, Platform& platform, Options options);

    // One frame. False (and no frame) once the run is over: something quit, the player closed
    // the game, the time was reached or the run was interrupted.
    bool Frame();
    // Frames until the run is over, driven by the platform; `done` runs after the last one.
    void Run(std::function<void()> done = {});

private:
    Engine& engine_;
    Platform& platform_;
    Options options_;
    bool over_ = false;
};

}  // namespace bw
