#include <cstdio>
#include <exception>

#include "app/AppOptions.h"
#include "app/GameApp.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebPage.h"

// On a page main returns while the game goes on in the browser's frames; the page's arguments
// come from its address (see index.html).
int main(int argc, char** argv) {
    try {
        AppOptions options;
        int status = ParseCommandLine(argc, argv, options);
        if (status >= 0) {
            bw::web::ReportExit(status);
            return status;
        }
        bw::web::KeepStorageInSync();
        // Lives as long as the page: the frames use it after main has returned.
        static GameApp* app = new GameApp(std::move(options));
        status = app->StartOnPage([](int code) {
            bw::web::SyncStorage();
            bw::web::ReportExit(code);
        });
        if (status >= 0) bw::web::ReportExit(status);
        return status >= 0 ? status : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bellwood: stopped by an unexpected error: %s\n", e.what());
        bw::web::ReportExit(1);
        return 1;
    }
}
#else
int main(int argc, char** argv) {
    try {
        AppOptions options;
        int status = ParseCommandLine(argc, argv, options);
        if (status >= 0) return status;
        GameApp app(std::move(options));
        return app.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bellwood: stopped by an unexpected error: %s\n", e.what());
        return 1;
    }
}
#endif
