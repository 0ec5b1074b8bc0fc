/*
 * Turns the command line and a few environment variables into the filled-in AppOptions the program
 * starts from. ParseCommandLine declares options bound directly to the result's fields, lets CLI11
 * parse and check them, then works out what depends on several of them: window size, screenshots,
 * data folder and whether to run without a window. ParseShot and HasDisplay serve that second
 * stage, so it has to come after the parse.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/Version.h"

// Only absolute paths count: a variable that is unset, empty or relative falls through to the next
// choice. The last resort is relative to the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/bellwood";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.local/share/bellwood";
    return "bellwood-data";
}

namespace {

// Looks only at whether a variable names a display, without trying to connect. One that is set but
// empty counts as no display.
bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // a page always has its canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Splits at the first colon, so the file name may contain more: "12.5:a:b.png" gives 12.5 and
// "a:b.png". On failure why holds the message and shot may be half filled, so the caller must drop
// it.
bool ParseShot(const std::string& text, AppOptions::Shot& shot, std::string& why) {
    auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        why = "expected T:FILE.png, got '" + text + "'";
        return false;
    }
    std::string t = text.substr(0, colon);
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The number has to use up the whole text, so "3s" is refused; the finite test stops "inf" and
    // "nan", which strtod accepts.
    if (!end || *end != '\0' || !std::isfinite(v) || v < 0) {
        why = "'" + t + "' is not a time in seconds";
        return false;
    }
    shot.time = v;
    shot.file = text.substr(colon + 1);
    // Five characters means at least one before ".png". The length test must come first, or the
    // subtraction would wrap round on a shorter name.
    if (shot.file.size() < 5 || shot.file.substr(shot.file.size() - 4) != ".png") {
        why = "a screenshot file must end in .png";
        return false;
    }
    return true;
}

}  // namespace

// Fields whose option isn't given keep the defaults they came with. After a status other than -1,
// out may be partly filled.
int ParseCommandLine(int argc, char** argv, AppOptions& out) {
    CLI::App app{"Bellwood: a teacher's school day."};
    app.set_version_flag("--version", std::string("bellwood ") + kBellwoodVersion);
    std::vector<std::string> shots;
    app.add_flag("--headless", out.headless,
                 "No window, no audio device; fixed frame time; as fast as possible");
    // A finite time: NaN would pass a plain "not negative" check, and a run bounded by it would
    // never end.
    const CLI::Validator seconds(
        [](std::string& text) {
            double v = 0;
            // For a CLI11 validator an empty string means accepted; other text is the error shown.
            return CLI::detail::lexical_cast(text, v) && std::isfinite(v) && v >= 0
                       ? std::string()
                       : "'" + text + "' is not a number of seconds (0 or more)";
        },
        "SECONDS");
    // The check runs on values the user types, not on the default, so -1 can still stand for no
    // limit.
    app.add_option("--seconds", out.seconds,
                   "Quit (running the quit callbacks) when the game clock reaches S")
        ->check(seconds);
    app.add_option("--fps", out.fps, "Headless frame rate (default 60)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--data-dir", out.dataDir,
                   "Where the preferences store and the analytics log live (default "
                   "$XDG_DATA_HOME/bellwood, else ~/.local/share/bellwood)")
        ->check(CLI::Validator(
            [](std::string& text) {
                // An empty name has to be refused here because further down an empty dataDir means
                // the option wasn't given.
                return text.empty() ? std::string("the data folder can't be an empty name")
                                    : std::string();
            },
            "DIR"));
    app.add_flag("--no-save", out.noSave,
                 "Show the saved progress but save nothing in this run (also lets a second copy "
                 "run beside one that uses the same data folder)");
    // Kept so that, after the parse, its count can tell an address that was given from one left
    // out.
    auto* url =
        app.add_option("--config-url", out.configUrl,
                       "The remote configuration address, instead of the boot scene's setting");
    app.add_option("--ads", out.adsFile,
                   "Behaviour of the stand-in ad networks (fill, latency, failures; JSON)")
        ->check(CLI::ExistingFile);
    app.add_option("--trace", out.traceFile, "Write the trace (JSON Lines); - for standard output");
    app.add_option("--script", out.scriptFile, "Play a scenario file")->check(CLI::ExistingFile);
    app.add_flag("--autoplay", out.autoplay,
                 "Let the built-in player play the game (menus, every level in order)");
    app.add_flag("-v,--verbose", out.verbose,
                 "Echo every log line to the terminal (always in bellwood.log in the data "
                 "directory)");
    app.add_option("--screenshot", shots,
                   "Window runs: save a screenshot when the game clock reaches T (repeatable)")
        ->type_name("T:FILE.png");
    app.add_option("--assets-dir", out.assetsDir,
                   "Where the game's assets are (default: beside the installed game, else the "
                   "source tree)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--scenes-dir", out.scenesDir, "Load scene files from this folder (development)")
        ->check(CLI::ExistingDirectory)
        ->group("Development");
    app.add_option("--boot-scene", out.bootScene, "The first scene (development; default Boot)")
        ->group("Development");
    std::string size;
    app.add_option("--size", size,
                   "Window width, 16:9, or width x height, to try other screens (development)")
        ->type_name("W[xH]")
        ->group("Development")
        ->check([](const std::string& v) -> std::string {
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // The trailing %c catches leftovers: "1280" reads 1 item, "1024x768" reads 3, while
            // "1280p" reads 2 and "1024x768p" reads 4, and both are refused.
            int n = std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra);
            if (!((n == 1) || (n == 3 && x == 'x')))
                return "expected a width (1280) or width x height (1024x768)";
            // The height is tested only when it was typed; after a bare width h is still 0.
            if (w < 320 || w > 7680 || (n == 3 && (h < 240 || h > 4320)))
                return "width 320 to 7680, height 240 to 4320";
            return "";
        });

    app.footer(
        "Keys: W A S D or the arrows walk, Shift runs, Space jumps, E interacts, Escape is back "
        "or pause; on menus the arrows and Tab move the focus and Enter or Space presses it; F11 "
        "is full screen. A gamepad plays too: left stick, A confirm, B back, Start pause, right "
        "stick looks. Every log line goes to bellwood.log in the data directory.");
    // Help and version requests are also ParseErrors in CLI11, so their handlers must come first,
    // or asking for help would end with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "bellwood: %s (see --help)\n", e.what());
        return 2;
    }
    out.configUrlSet = url->count() > 0;
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        // The check on the option has already limited the text to the two forms, so anything short
        // of three items is a bare width, and w is set either way.
        if (std::sscanf(size.c_str(), "%d%c%d", &w, &x, &h) == 3) {
            out.windowWidth = w;
            out.windowHeight = h;
        } else {
            out.windowWidth = w;
            // Whole-number division rounds down: 1280 gives 720, 1000 gives 562.
            out.windowHeight = w * 9 / 16;
        }
    }
    for (const auto& s : shots) {
        AppOptions::Shot shot;
        std::string why;
        if (!ParseShot(s, shot, why)) {
            std::fprintf(stderr, "bellwood: --screenshot: %s\n", why.c_str());
            return 2;
        }
        out.screenshots.push_back(shot);
    }
    if (out.dataDir.empty()) out.dataDir = DefaultDataDir();
    // Two arguments with verbose set means the verbose flag was the only option. This test must
    // come before the next one: by setting headless it keeps the "no display" message from being
    // printed.
    if ((argc == 1 || (argc == 2 && out.verbose)) && !HasDisplay()) {
        out.noDisplayFallback = true;
        out.headless = true;
        out.autoplay = true;
    }
    // Other options were given, so the run just loses its window; autoplay stays as the user set
    // it.
    if (!out.headless && !HasDisplay()) {
        std::fprintf(stderr,
                     "bellwood: no display (DISPLAY/WAYLAND_DISPLAY unset): running headless\n");
        out.headless = true;
    }
    return -1;
}
