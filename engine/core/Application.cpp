#include "engine/core/Application.h"

#include <cctype>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace bw {
namespace {

struct AppState {
    std::function<bool(const std::string&)> opener;
    std::vector<std::pair<int, std::function<void(bool)>>> pauseListeners;
    int nextListener = 1;
    bool headless = true;
};

AppState& State() {
    static AppState s;
    return s;
}

}  // namespace

void Application::Quit() {
    if (Engine::HasCurrent()) Engine::Current().RequestQuit();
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
    if (!State().opener) {
        Log::Info("open " + url);
        return true;
    }
    if (!State().opener(url)) {
        Log::Error("could not open " + url);
        return false;
    }
    return true;
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
    State().opener = std::move(opener);
}

void Application::NotifyPause(bool paused) {
    if (Engine::HasCurrent()) Engine::Current().NotifyApplicationPause(paused);
    auto listeners = State().pauseListeners;
    for (auto& [id, fn] : listeners) {
        try {
            fn(paused);
        } catch (const std::exception& e) {
            Log::Error(std::string("application state listener failed: ") + e.what());
        }
    }
}

int Application::AddPauseListener(std::function<void(bool)> listener) {
    int id = State().nextListener++;
    State().pauseListeners.emplace_back(id, std::move(listener));
    return id;
}

void Application::RemovePauseListener(int id) {
    std::erase_if(State().pauseListeners, [id](const auto& p) { return p.first == id; });
}

bool Application::isHeadless() {
    return State().headless;
}
void Application::SetHeadless(bool headless) {
    State().headless = headless;
}

}  // namespace bw
