/*
 * Gives game code static calls for quitting, opening links and hearing about pauses. Each one that
 * needs state looks up the current engine's instance first and falls back to a harmless result
 * when there is no engine.
 */
#include "engine/core/Application.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace bw {

Application* Application::Current() {
    return Engine::HasCurrent() ? &Engine::Current().Service<Application>() : nullptr;
}

void Application::Quit() {
    if (auto* app = Current()) app->engine_.RequestQuit();
}

bool Application::IsOpenableUrl(const std::string& url) {
    if (url.size() > 2048) return false;
    std::string lower;
    for (size_t i = 0; i < url.size() && i < 8; ++i)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    size_t rest = 0;
    if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else
        return false;
    if (url.size() <= rest) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Error("not opening '" + url + "': only http and https addresses are opened");
        return false;
    }
    auto* app = Current();
    // Without an opener the address is logged and the call still counts as a success.
    if (!app || !app->opener_) {
        Log::Info("open " + url);
        return true;
    }
    if (!app->opener_(url)) {
        Log::Error("could not open " + url);
        return false;
    }
    return true;
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
    if (auto* app = Current()) app->opener_ = std::move(opener);
}

void Application::NotifyPause(bool paused) {
    auto* app = Current();
    if (!app) return;
    app->engine_.NotifyApplicationPause(paused);
    // Iterating over a copy lets a listener add or remove listeners. One removed during the round
    // is still called in it.
    auto listeners = app->pauseListeners_;
    for (auto& [id, fn] : listeners) {
        // A listener that throws a standard exception doesn't keep the rest from being told.
        try {
            fn(paused);
        } catch (const std::exception& e) {
            Log::Error(std::string("application state listener failed: ") + e.what());
        }
    }
}

// Ids start at 1, so 0 means the listener was not added.
int Application::AddPauseListener(std::function<void(bool)> listener) {
    auto* app = Current();
    if (!app) return 0;
    int id = app->nextListener_++;
    app->pauseListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Application::RemovePauseListener(int id) {
    if (auto* app = Current())
        std::erase_if(app->pauseListeners_, [id](const auto& p) { return p.first == id; });
}

bool Application::isHeadless() {
    auto* app = Current();
    // No engine counts as headless.
    return !app || app->headless_;
}
void Application::SetHeadless(bool headless) {
    if (auto* app = Current()) app->headless_ = headless;
}

}  // namespace bw
