#pragma once
#include <functional>

#include "app/AppOptions.h"

class GameApp;
namespace bw {
class Engine;
}

// Plays the game of `app` in a window on the desktop platform: frames at the real frame time
// (capped at 0.1 s), the world and the UI drawn every frame, the mouse, fingers and keys fed
// to the UI and the input axes, sound through the sound card, and what the game adds on top:
// the stand-in ads drawn over the game, screenshots at the times of --screenshot, and the
// foreground/background notification reaching the primary ad network too. It returns when the
// window is closed, something quits, the game clock reaches --seconds or `interrupted` says
// so; the quit callbacks have run by then.
class WindowRunner {
public:
    struct Options {
        // Frames per second at most when the display does not pace the frames itself; 0: as
        // fast as possible.
        int maxFps = 60;
        bool vsync = true;
    };

    // 0 after a run; 1 when no window could be opened (the reason is printed).
    static int Run(GameApp& app, std::function<bool()> interrupted = {});
    // The same for an engine that already has its first scene (tests, tools).
    static int Run(bw::Engine& engine, const AppOptions& appOptions,
                   std::function<bool()> interrupted, const Options& options);
    // The same, with `finished` run after the last frame and the quit callbacks. On a page the
    // browser calls the frames, so this returns at once and `finished` comes later; on the
    // desktop it has come by the time this returns.
    static int Start(bw::Engine& engine, const AppOptions& appOptions,
                     std::function<bool()> interrupted, const Options& options,
                     std::function<void()> finished);
};
