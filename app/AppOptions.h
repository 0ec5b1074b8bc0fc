#pragma once
#include <string>
#include <vector>

// What the command line asked for.
struct AppOptions {
    bool headless = false;
    bool autoplay = false;
    bool noDisplayFallback = false;  // no options and no display: headless autoplay
    bool verbose = false;            // echo every log line to the terminal
    double seconds = -1.0;           // quit at this game time; < 0: never
    int fps = 60;
    std::string dataDir;
    bool noSave = false;  // read the saved progress, write nothing
    std::string configUrl;
    bool configUrlSet = false;
    std::string adsFile;
    std::string traceFile;
    std::string scriptFile;
    std::string assetsDir;  // the asset root; empty: found from where the executable is
    std::string scenesDir;  // overrides for tests and tools
    std::string bootScene = "Boot";
    struct Shot {
        double time;
        std::string file;
    };
    std::vector<Shot> screenshots;
    int windowWidth = 1280;
    int windowHeight = 720;
};

// Parses the command line. Returns -1 to go on, or the exit status to end with (0 after --help
// or --version, 2 after a bad value, with the message already printed).
int ParseCommandLine(int argc, char** argv, AppOptions& out);

// $XDG_DATA_HOME/bellwood, else ~/.local/share/bellwood, else ./bellwood-data.
std::string DefaultDataDir();
