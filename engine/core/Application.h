#pragma once
#include <functional>
#include <string>

namespace bw {

// Quitting and opening links, for game code.
class Application {
public:
    // Ends the run after this frame; the quit callbacks run first.
    static void Quit();
    // Opens an http or https address in the desktop's browser. Anything else (another scheme,
    // spaces or control characters), or no opener, is one error line; the game goes on.
    static bool OpenURL(const std::string& url);
    // The window sets the real opener; headless runs only log the address.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);
    // True when `url` is an http(s) address that is safe to hand to an opener.
    static bool IsOpenableUrl(const std::string& url);
    // The application went to the background (true) or came back (false): every component's
    // OnApplicationPause, then the listeners (the ad SDKs).
    static void NotifyPause(bool paused);
    static int AddPauseListener(std::function<void(bool)> listener);
    static void RemovePauseListener(int id);
    static bool isHeadless();
    static void SetHeadless(bool headless);
};

}  // namespace bw
