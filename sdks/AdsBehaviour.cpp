/*
 * Holds the configurable behaviour of the simulated ad SDKs. LoadFile reads a JSON file, FromJson
 * checks it into a fresh object, and Install publishes that object as the process-wide snapshot.
 * Current hands out shared ownership of the snapshot, so a holder keeps a consistent view while a
 * newer one is installed. Resolve works out the settings for one request from the defaults and the
 * first matching rule. The auto-close switch and the trace helper are independent of the snapshot.
 */
#include "sdks/AdsBehaviour.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <mutex>

#include "engine/core/JsonGuard.h"
#include "engine/core/Trace.h"

namespace sdksim {
namespace {

using Json = nlohmann::json;

// Upper bound for latency, close_after and refresh alike.
constexpr double kMaxSeconds = 86400.0;
constexpr size_t kMaxText = 4096;

// The mutex guards the pointer, not the object behind it: that is const, so readers use it after
// unlocking. The counter is atomic so that it can be polled without the lock.
struct Installed {
    std::mutex mutex;
    // Starts with a default object, so Current has something to return before the first Install.
    std::shared_ptr<const AdsBehaviour> behaviour = std::make_shared<const AdsBehaviour>();
    std::atomic<uint64_t> generation{0};
};

Installed& State() {
    // Built on first use, which makes it usable from other static initializers; the language makes
    // this initialization thread-safe.
    static Installed state;
    return state;
}

// Kept outside Installed, so Install and Reset leave it unchanged.
std::atomic<bool> g_autoClose{true};

// Reads the members of one object, naming the offending member in `error`.
class Reader {
public:
    // Keeps references to obj and error, so both must outlive the reader; where is the path put
    // before member names in messages.
    Reader(const Json& obj, std::string where, std::string& error)
        : obj_(obj), where_(std::move(where)), error_(error) {}

    bool Fail(const std::string& member, const std::string& what) {
        // With where "rules[2]" and member "fill" the message starts "rules[2].fill: "; at the top
        // level, where is empty and no dot is written.
        error_ = where_ + (where_.empty() ? "" : ".") + member + ": " + what;
        return false;
    }

    // Members other than `known` (and "comment") are refused: a misspelt option must not be
    // ignored silently.
    bool OnlyKnown(std::initializer_list<std::string_view> known) {
        for (auto it = obj_.begin(); it != obj_.end(); ++it) {
            const std::string& key = it.key();
            if (key == "comment") continue;
            if (std::find(known.begin(), known.end(), key) == known.end())
                return Fail(key, "unknown member");
        }
        return true;
    }

    // As in the other readers, an absent key succeeds and leaves out untouched, so the caller can
    // tell "not given" from any given value.
    bool Number(const char* key, double lo, double hi, std::optional<double>& out) {
        auto it = obj_.find(key);
        if (it == obj_.end()) return true;
        // NaN would pass both range comparisons, hence the separate isfinite test.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo ||
            it->get<double>() > hi)
            return Fail(key, "must be a number from " + Short(lo) + " to " + Short(hi));
        out = it->get<double>();
        return true;
    }

    bool Integer(const char* key, int64_t lo, int64_t hi, std::optional<int64_t>& out) {
        auto it = obj_.find(key);
        if (it == obj_.end()) return true;
        bool ok = false;
        int64_t v = 0;
        // Tested first because is_number_integer is true for unsigned values as well. Comparing
        // with hi before the cast keeps a huge value from wrapping to a negative one; hi itself
        // must not be negative.
        if (it->is_number_unsigned()) {
            uint64_t u = it->get<uint64_t>();
            ok = u <= static_cast<uint64_t>(hi);
            v = ok ? static_cast<int64_t>(u) : 0;
        } else if (it->is_number_integer()) {
            v = it->get<int64_t>();
            ok = true;
        } else if (it->is_number_float()) {
            // 5.0 is accepted as 5 and 5.5 is refused. The range is checked before the cast, since
            // converting a double that does not fit int64_t is undefined.
            double d = it->get<double>();
            ok = std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(lo) &&
                 d <= static_cast<double>(hi);
            v = ok ? static_cast<int64_t>(d) : 0;
        }
        // The unsigned branch has not checked lo, and the signed branch has checked neither bound.
        if (!ok || v < lo || v > hi)
            return Fail(key, "must be a whole number from " + std::to_string(lo) + " to " +
                                 std::to_string(hi));
        out = v;
        return true;
    }

    // Keys are whole strings: a member name may hold any character, NUL included.
    bool Text(const std::string& key, std::optional<std::string>& out) {
        auto it = obj_.find(key);
        if (it == obj_.end()) return true;
        if (!it->is_string()) return Fail(key, "must be a text");
        // The size is counted in bytes; a text of exactly kMaxText passes.
        if (it->get_ref<const std::string&>().size() > kMaxText)
            return Fail(key, "is longer than " + std::to_string(kMaxText) + " characters");
        out = it->get<std::string>();
        return true;
    }

    // A refused value has already been stored in out, so the caller must drop the result when this
    // returns false.
    bool OneOf(const std::string& key, std::initializer_list<std::string_view> allowed,
               std::optional<std::string>& out) {
        if (!Text(key, out)) return false;
        if (!out) return true;
        if (std::find(allowed.begin(), allowed.end(), *out) != allowed.end()) return true;
        std::string list;
        for (auto a : allowed)
            list += (list.empty() ? "" : ", ") + std::string(a);
        return Fail(key, "must be one of " + list);
    }

    bool Flag(const char* key, std::optional<bool>& out) {
        auto it = obj_.find(key);
        if (it == obj_.end()) return true;
        if (!it->is_boolean()) return Fail(key, "must be true or false");
        out = it->get<bool>();
        return true;
    }

private:
    static std::string Short(double v) {
        // to_string writes six decimals: 86400 becomes "86400.000000", then "86400.", then
        // "86400". The point stops the stripping, so zeros of the whole part survive.
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    const Json& obj_;
    std::string where_;
    std::string& error_;
};

// The settings a rule or the `defaults` object may give.
bool ReadSettings(Reader& r, AdsBehaviour::Rule& rule) {
    std::optional<int64_t> amount;
    // The chain stops at the first bad member, so error names that one. Rule fields read before it
    // stay set, and the callers discard the rule.
    if (!r.Number("fill", 0.0, 1.0, rule.fill) ||
        !r.Number("latency", 0.0, kMaxSeconds, rule.latency) || !r.Text("error", rule.error) ||
        !r.Flag("never_answers", rule.neverAnswers) ||
        !r.Number("close_after", 0.0, kMaxSeconds, rule.closeAfter) ||
        !r.Number("refresh", 0.0, kMaxSeconds, rule.refresh) ||
        !r.Text("show_error", rule.showError) || !r.Text("reward_type", rule.rewardType) ||
        !r.Integer("reward_amount", 0, 1000000, amount))
        return false;
    // The limit of 1000000 fits an int, so the narrowing loses nothing.
    if (amount) rule.rewardAmount = static_cast<int>(*amount);
    return true;
}

// Copies only what the rule gives. A given 0, false or empty text counts as given and replaces the
// earlier value.
void Apply(const AdsBehaviour::Rule& rule, AdsBehaviour::Settings& s) {
    if (rule.fill) s.fill = *rule.fill;
    if (rule.latency) s.latency = *rule.latency;
    if (rule.error) s.error = *rule.error;
    if (rule.neverAnswers) s.neverAnswers = *rule.neverAnswers;
    if (rule.closeAfter) s.closeAfter = *rule.closeAfter;
    if (rule.refresh) s.refresh = *rule.refresh;
    if (rule.showError) s.showError = *rule.showError;
    if (rule.rewardType) s.rewardType = *rule.rewardType;
    if (rule.rewardAmount) s.rewardAmount = *rule.rewardAmount;
}

}  // namespace

// Everything is built in a local object and moved to out at the very end, so a refused document
// leaves out as it was.
bool AdsBehaviour::FromJson(const Json& doc, AdsBehaviour& out, std::string& error) {
    if (!doc.is_object()) {
        error = "must be a JSON object";
        return false;
    }
    AdsBehaviour b;
    Reader top(doc, "", error);
    if (!top.OnlyKnown({"seed", "defaults", "rules", "placements"})) return false;
    std::optional<int64_t> seed;
    if (!top.Integer("seed", 0, 0xFFFFFFFFll, seed)) return false;
    // The range check above limits the seed to 32 bits, so the cast keeps its value.
    if (seed) b.seed_ = static_cast<uint32_t>(*seed);

    if (auto it = doc.find("defaults"); it != doc.end()) {
        if (!it->is_object()) return top.Fail("defaults", "must be an object");
        Reader r(*it, "defaults", error);
        if (!r.OnlyKnown({"fill", "latency", "error", "never_answers", "close_after", "refresh",
                          "show_error", "reward_type", "reward_amount"}))
            return false;
        // The defaults are read like a rule without conditions and laid over the built-in
        // settings, so an object giving only latency changes only latency.
        Rule d;
        if (!ReadSettings(r, d)) return false;
        Apply(d, b.defaults_);
    }

    if (auto it = doc.find("rules"); it != doc.end()) {
        if (!it->is_array()) return top.Fail("rules", "must be an array");
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& item = (*it)[i];
            std::string where = "rules[" + std::to_string(i) + "]";
            if (!item.is_object()) {
                error = where + ": must be an object";
                return false;
            }
            Reader r(item, where, error);
            if (!r.OnlyKnown({"sdk", "format", "unit", "seed", "fill", "latency", "error",
                              "never_answers", "close_after", "refresh", "show_error",
                              "reward_type", "reward_amount"}))
                return false;
            Rule rule;
            std::optional<int64_t> ruleSeed;
            // sdk, format and unit are the conditions of the rule; one left out matches anything.
            if (!r.OneOf("sdk", {"primary", "secondary"}, rule.sdk) ||
                !r.OneOf("format", {"init", "interstitial", "rewarded", "banner", "app_open"},
                         rule.format) ||
                !r.Text("unit", rule.unit) || !r.Integer("seed", 0, 0xFFFFFFFFll, ruleSeed) ||
                !ReadSettings(r, rule))
                return false;
            // The seed stays with the rule: Apply does not copy it into the settings.
            if (ruleSeed) rule.seed = static_cast<uint32_t>(*ruleSeed);
            // File order must be kept, because Resolve takes the first match.
            b.rules_.push_back(std::move(rule));
        }
    }

    if (auto it = doc.find("placements"); it != doc.end()) {
        if (!it->is_object()) return top.Fail("placements", "must be an object");
        Reader r(*it, "placements", error);
        for (auto p = it->begin(); p != it->end(); ++p) {
            // Placement names are free, so OnlyKnown cannot be used here, and "comment" is the one
            // name that cannot be given a format.
            if (p.key() == "comment") continue;
            std::optional<std::string> format;
            if (!r.OneOf(p.key(), {"interstitial", "rewarded"}, format)) return false;
            // The key comes from the object itself, so a successful OneOf has always set format.
            b.placements_[p.key()] = *format;
        }
    }

    out = std::move(b);
    return true;
}

AdsBehaviour::Resolved AdsBehaviour::Resolve(std::string_view sdk, std::string_view format,
                                             std::string_view unit, bool publishedTestUnit) const {
    Resolved r{defaults_};  // copied once, not built from the defaults' texts and then assigned
    // Comes after the defaults and before the rules: with a default fill of 0.3 a test unit gets
    // 1.0, but a matching rule with fill 0 still brings it to 0.
    if (publishedTestUnit) r.settings.fill = 1.0;
    for (size_t i = 0; i < rules_.size(); ++i) {
        const Rule& rule = rules_[i];
        // Every condition given must match exactly. A rule with no conditions matches all
        // requests, so rules after it are never reached.
        if ((rule.sdk && *rule.sdk != sdk) || (rule.format && *rule.format != format) ||
            (rule.unit && *rule.unit != unit))
            continue;
        Apply(rule, r.settings);
        // Tells the caller which rule applied; it keeps its initial value when none matches.
        r.rule = static_cast<int>(i);
        break;
    }
    return r;
}

std::string AdsBehaviour::PlacementFormat(std::string_view placement) const {
    // A listed name wins over the guess from its spelling.
    if (auto it = placements_.find(placement); it != placements_.end()) return it->second;
    std::string lower(placement);
    // The guess ignores case: "Level_Reward_2" is rewarded, "LevelEnd" is interstitial. The
    // unsigned char parameter matters because tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("reward") != std::string::npos ? "rewarded" : "interstitial";
}

std::shared_ptr<const AdsBehaviour> AdsBehaviour::Current() {
    // The pointer is copied under the lock, and the copy keeps the snapshot alive after a later
    // Install.
    std::lock_guard lock(State().mutex);
    return State().behaviour;
}

void AdsBehaviour::Install(AdsBehaviour behaviour) {
    // Allocated before locking, to keep the locked section short.
    auto next = std::make_shared<const AdsBehaviour>(std::move(behaviour));
    std::lock_guard lock(State().mutex);
    State().behaviour = std::move(next);
    // Raised after the pointer is replaced. Together with the acquire load in Generation, a caller
    // that sees the new count gets this snapshot or a later one from Current.
    State().generation.fetch_add(1, std::memory_order_release);
}

uint64_t AdsBehaviour::Generation() {
    return State().generation.load(std::memory_order_acquire);
}

void AdsBehaviour::Reset() {
    // Counts as an installation, so the generation goes up rather than back to zero.
    Install(AdsBehaviour{});
}

// On either failure the behaviour already installed stays in force.
bool AdsBehaviour::LoadFile(const std::string& path, std::string& error) {
    std::string why;
    bw::JsonLimits limits;
    limits.maxBytes = 1u << 20;
    limits.maxDepth = 64;
    Json doc = bw::ReadJsonFile(path, why, limits);
    if (doc.is_discarded()) {
        // ReadJsonFile names the file itself, except for the limits check of the text.
        error = "ads file: " + (why.find(path) == std::string::npos ? path + ": " + why : why);
        return false;
    }
    AdsBehaviour b;
    std::string what;
    if (!FromJson(doc, b, what)) {
        error = "ads file: " + path + ": " + what;
        return false;
    }
    Install(std::move(b));
    return true;
}

void AdsBehaviour::SetAutoClose(bool on) {
    // Relaxed order is enough, as the flag publishes no other data.
    g_autoClose.store(on, std::memory_order_relaxed);
}

bool AdsBehaviour::AutoClose() {
    return g_autoClose.load(std::memory_order_relaxed);
}

void AdsBehaviour::TraceAd(std::string_view sdk, std::string_view format, std::string_view op,
                           std::string_view unit, std::string_view error,
                           const nlohmann::ordered_json& extra) {
    // Leaves before any JSON is built when tracing is off.
    if (!bw::Trace::Enabled()) return;
    nlohmann::ordered_json m = {{"sdk", std::string(sdk)},
                                {"format", std::string(format)},
                                {"op", std::string(op)},
                                {"unit", std::string(unit)}};
    if (!error.empty()) m["error"] = std::string(error);
    // Copied last, so an extra member named like a standard one replaces its value. Anything but
    // an object, null included, adds nothing.
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it)
            m[it.key()] = it.value();
    bw::Trace::Event("ad", std::move(m));
}

bool LoadAdsBehaviour(const std::string& path, std::string& error) {
    return AdsBehaviour::LoadFile(path, error);
}

}  // namespace sdksim
