#include "engine/platform/web/WebPlatform.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/web/WebPage.h"

namespace bw {
namespace {

WebPlatform* g_open = nullptr;

}  // namespace

WebPlatform::WebPlatform(Options options, PlatformHooks hooks)
    : SdlPlatform(std::move(options), std::move(hooks)) {
    // The canvas fills the page, drawn at the device's pixels, on WebGL2 (OpenGL ES 3.0).
    options_.window.width = web::PageWidth();
    options_.window.height = web::PageHeight();
    options_.window.es = true;
    options_.window.resizable = true;
}

WebPlatform::~WebPlatform() {
    Close();
}

bool WebPlatform::Open(Engine& engine, std::string& error) {
    if (!SdlPlatform::Open(engine, error)) return false;
    g_open = this;
    last_ = emscripten_get_now();
    frameTime_ = 1.0 / 60.0;
    return true;
}

void WebPlatform::Close() {
    if (g_open == this) g_open = nullptr;
    SdlPlatform::Close();
}

void WebPlatform::Present() {
    window_->Swap();
    double now = emscripten_get_now();
    frameTime_ = std::clamp((now - last_) / 1000.0, 1e-4, 0.1);
    last_ = now;
}

// clang-format off
bool WebPlatform::OpenUrl(const std::string& url) {
    // A new tab, never this page: the game goes on behind it, and the tab cannot reach it.
    return EM_ASM_INT({
        var w = window.open(UTF8ToString($0), '_blank');
        if (!w) return 0;
        w.opener = null;
        return 1;
    }, url.c_str()) != 0;
}
// clang-format on

void WebPlatform::RunLoop(std::function<bool()> frame, std::function<void()> done) {
    web::RunFrames([frame = std::move(frame)](double) { return frame(); }, std::move(done));
}

void WebPlatform::PageVisibility(bool hidden) {
    WebPlatform* p = g_open;
    if (!p || !p->engine_ || hidden == p->hidden_) return;
    p->hidden_ = hidden;
    if (p->hooks_.appState)
        p->hooks_.appState(hidden);
    else
        p->engine_->NotifyApplicationPause(hidden);
    // The time spent hidden is not a frame.
    p->last_ = emscripten_get_now();
}

}  // namespace bw

extern "C" EMSCRIPTEN_KEEPALIVE void bw_web_page_visibility(int hidden) {
    bw::WebPlatform::PageVisibility(hidden != 0);
}
