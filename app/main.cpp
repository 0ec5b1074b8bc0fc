#include <cstdio>
#include <exception>

#include "app/AppOptions.h"
#include "app/GameApp.h"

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
