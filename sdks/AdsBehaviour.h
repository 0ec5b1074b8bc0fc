#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdksim {

// How the two stand-in ad networks behave: fill, latency, failures, how long a full-screen ad
// stays up. Built-in defaults fill every request after one second; a `--ads` file (JSON, see
// sdks/README.md) replaces them with rules per sdk, format and ad unit. The behaviour in force is
// process-wide and read-only once installed; each engine draws its own random numbers from it.
class AdsBehaviour {
public:
    // Everything that decides one request.
    struct Settings {
        double fill = 1.0;     // chance that a load (or an initialization) succeeds
        double latency = 1.0;  // unscaled game-clock seconds until it answers
        std::string error = "no fill";
        bool neverAnswers = false;
        double closeAfter = 3.0;  // seconds a full-screen ad stays on screen
        double refresh = -1.0;    // banners: seconds between repeated outcomes; negative = none
        std::string showError;    // not empty: every show fails with this text
        std::string rewardType = "reward";
        int rewardAmount = 1;
    };

    // Which requests a rule matches (an unset member matches anything) and what it overrides.
    struct Rule {
        std::optional<std::string> sdk, format, unit;
        std::optional<double> fill, latency, closeAfter, refresh;
        std::optional<std::string> error, showError, rewardType;
        std::optional<bool> neverAnswers;
        std::optional<int> rewardAmount;
        std::optional<uint32_t> seed;
    };

    struct Resolved {
        Settings settings;
        int rule = -1;  // index of the matching rule, -1 for the defaults
    };

    // The built-in behaviour.
    AdsBehaviour() = default;

    // Reads a parsed `--ads` document. False with one message naming the member at fault.
    static bool FromJson(const nlohmann::json& doc, AdsBehaviour& out, std::string& error);

    // The settings for one request: the first rule that matches, over the defaults. Published
    // test units fill whatever the defaults say (a rule that matches them still applies).
    Resolved Resolve(std::string_view sdk, std::string_view format, std::string_view unit,
                     bool publishedTestUnit) const;

    // "interstitial" or "rewarded" for a secondary-network placement: the `placements` table of
    // the file, else "rewarded" when the id mentions "reward", else "interstitial".
    std::string PlacementFormat(std::string_view placement) const;

    uint32_t seed() const { return seed_; }
    const std::vector<Rule>& rules() const { return rules_; }

    // ---- the behaviour in force ----
    static std::shared_ptr<const AdsBehaviour> Current();
    static void Install(AdsBehaviour behaviour);
    // Changes with every Install: lets a holder of Current() see cheaply that it is still
    // current, without taking the lock on every ad request.
    static uint64_t Generation();
    // Back to the built-in behaviour.
    static void Reset();
    // Reads, checks and installs an `--ads` file (at most 1 MiB, 64 levels deep). On failure the
    // behaviour in force is kept and `error` holds one clear message.
    static bool LoadFile(const std::string& path, std::string& error);

    // Headless runs close a full-screen ad by themselves after `closeAfter`; a window leaves it up
    // until the player closes it on the overlay. On by default.
    static void SetAutoClose(bool on);
    static bool AutoClose();

    // Writes the trace event `ad` {sdk, format, op, unit[, error], extra...}.
    static void TraceAd(std::string_view sdk, std::string_view format, std::string_view op,
                        std::string_view unit, std::string_view error = {},
                        const nlohmann::ordered_json& extra = nlohmann::ordered_json::object());

private:
    Settings defaults_;
    uint32_t seed_ = 1;
    std::vector<Rule> rules_;
    std::map<std::string, std::string, std::less<>> placements_;
};

// Start-up entry point of the command line's `--ads FILE`.
bool LoadAdsBehaviour(const std::string& path, std::string& error);

}  // namespace sdksim
