#include "engine/platform/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/storage/PreferencesStore.h"

extern "C" {
// In bellwood_web.js.
void bw_web_sync_storage();
void bw_web_report_exit(int status);
void bw_web_frame(double ms);
}

namespace bw::web {
namespace {

struct Loop {
    std::function<bool(double)> frame;
    std::function<void()> ended;
    double last = 0.0;
};

std::unique_ptr<Loop> g_loop;

void Tick(void*) {
    if (!g_loop) return;
    double now = emscripten_get_now();
    double dt = g_loop->last > 0.0 ? (now - g_loop->last) / 1000.0 : 1.0 / 60.0;
    g_loop->last = now;
    bool more = false;
    try {
        more = g_loop->frame(dt);
    } catch (const std::exception& e) {
        Log::Error(std::string("the frame failed: ") + e.what());
    }
    bw_web_frame(emscripten_get_now() - now);
    if (more) return;
    emscripten_cancel_main_loop();
    // The loop is released after its last callback has returned.
    std::unique_ptr<Loop> done = std::move(g_loop);
    if (done->ended) done->ended();
}

}  // namespace

void RunFrames(std::function<bool(double)> frame, std::function<void()> ended) {
    g_loop = std::make_unique<Loop>();
    g_loop->frame = std::move(frame);
    g_loop->ended = std::move(ended);
    // 0 fps: paced by the browser's display frames; no simulated infinite loop, so the caller
    // returns and what it holds on the heap stays alive for the frames.
    emscripten_set_main_loop_arg(&Tick, nullptr, 0, 0);
}

void SyncStorage() {
    bw_web_sync_storage();
}

void KeepStorageInSync() {
    PreferencesStore::SetWriteListener(&SyncStorage);
}

int PageWidth() {
    return EM_ASM_INT({ return window.innerWidth | 0; });
}

int PageHeight() {
    return EM_ASM_INT({ return window.innerHeight | 0; });
}

double DevicePixelRatio() {
    return emscripten_get_device_pixel_ratio();
}

void ReportExit(int status) {
    bw_web_report_exit(status);
}

}  // namespace bw::web
