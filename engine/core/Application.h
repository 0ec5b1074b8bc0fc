#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace bw {

// Quitting, opening links and the application's foreground/background state, for game code.
// Kept per engine; the static front doors reach the current one (and do nothing without one).
class Application : public EngineService {
public:
    explicit Application(Engine& engine) : engine_(engine) {}

    // Ends the run after this frame; the quit callbacks run first.
    static void Quit();
    // Opens an http or https address in the desktop's browser. Anything else (another scheme,
    // spaces or control characters), or no opener, is one error line; the game goes on.
    static bool OpenURL(const std::string& url);
    // The platform sets the real opener; without one the address is only logged.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);
    void UseUrlOpener(std::function<bool(const std::string&)> opener) {
        opener_ = std::move(opener);
    }
    // True when `url` is an http(s) address that is safe to hand to an opener.
    static bool IsOpenableUrl(const std::string& url);
    // The application went to the background (true) or came back (false): every component's
    // OnApplicationPause, then the listeners (the ad SDKs).
    static void NotifyPause(bool paused);
    static int AddPauseListener(std::function<void(bool)> listener);
    static void RemovePauseListener(int id);
    static bool isHeadless();
    static void SetHeadless(bool headless);

private:
    static Application* Current();

    Engine& engine_;
    std::function<bool(const std::string&)> opener_;
    std::vector<std::pair<int, std::function<void(bool)>>> pauseListeners_;
    int nextListener_ = 1;
    bool headless_ = true;
};

}  // namespace bw
