/*
 * Turns a JSON scenario into a list of typed steps ordered by time, or stops at the first mistake
 * with a message naming the step. Load reads the file and hands the document to Parse, which finds
 * the single action of a step, refuses members that don't belong to it, then checks the action's
 * value and fills the step. Number and ReadAxes do the checks on numeric values. Sorting comes
 * last, once the whole list has passed.
 */
#include "app/Scenario.h"

#include <algorithm>
#include <cmath>

#include "engine/core/JsonGuard.h"
#include "engine/input/DesktopKeys.h"

namespace {

using Json = nlohmann::json;

// These are the JSON member names Parse looks for. A name added here also needs its own branch
// there, because the last branch treats whatever is left as hold or drag.
const char* const kActions[] = {"tap",     "tap_label", "hold",    "key", "press",
                                "release", "drag",      "walk_to", "app", "quit"};
const char* const kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

// Text, booleans and null are refused and leave `out` untouched; a number that isn't finite is
// refused too, though `out` has then been written.
bool Number(const Json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out);
}

// Axes are stored as they pass, so after a failure the map may hold the ones before the bad entry.
// An empty object is refused, as the step would move nothing.
bool ReadAxes(const Json& j, std::map<std::string, float>& axes, std::string& why) {
    if (!j.is_object() || j.empty()) {
        why = "expected an object of axes, e.g. {\"Vertical\": 1}";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(std::begin(kAxes), std::end(kAxes), it.key()) == std::end(kAxes)) {
            why = "unknown axis '" + it.key() + "'";
            return false;
        }
        double v = 0;
        if (!Number(it.value(), v) || v < -1.0 || v > 1.0) {
            why = "axis '" + it.key() + "' needs a number from -1 to 1";
            return false;
        }
        axes[it.key()] = static_cast<float>(v);
    }
    return true;
}

}  // namespace

// The result is usable only when this returns true: Parse fills `out` step by step, so a failure
// can leave the steps before the bad one in it.
bool Scenario::Load(const std::string& path, Scenario& out, std::string& error) {
    std::string why;
    Json doc = bw::ReadJsonFile(path, why, bw::JsonLimits{4u << 20, 64});
    if (doc.is_discarded()) {
        error = "scenario " + why;
        return false;
    }
    if (!Parse(doc, out, why)) {
        error = "scenario " + path + ": " + why;
        return false;
    }
    return true;
}

bool Scenario::Parse(const Json& doc, Scenario& out, std::string& error) {
    out.steps.clear();
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        error = "a scenario is {\"steps\": [...]}";
        return false;
    }
    int index = 0;
    for (const auto& j : doc["steps"]) {
        std::string where = "step " + std::to_string(index) + ": ";
        ScenarioStep s;
        // Taken before the sort, so the step keeps its zero-based place in the file, the same
        // number the messages here use.
        s.line = index++;
        if (!j.is_object()) {
            error = where + "a step is an object";
            return false;
        }
        // The presence check must come first: indexing a const JSON object with a missing key is
        // undefined. The same order is kept for "for" below.
        if (!j.contains("at") || !Number(j["at"], s.at) || s.at < 0) {
            error = where + "\"at\" must be a time in seconds (0 or more)";
            return false;
        }
        std::string action;
        // Scans the whole table instead of stopping at the first match, so {"at": 1, "tap": "x",
        // "quit": true} is refused for having both 'tap' and 'quit'.
        for (const char* a : kActions) {
            if (!j.contains(a)) continue;
            if (!action.empty()) {
                error = where + "has two actions, '" + action + "' and '" + a + "'";
                return false;
            }
            action = a;
        }
        if (action.empty()) {
            error = where + "has no action";
            return false;
        }
        // Refuses stray members so that a misspelt or misplaced one isn't silently ignored: "for"
        // on a tap fails here, as does "arg" on a hold.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            bool known =
                k == "at" || k == action ||
                (k == "for" && (action == "hold" || action == "drag" || action == "key")) ||
                (k == "arg" && action == "tap");
            if (!known) {
                error = where + "unknown member '" + k + "'";
                return false;
            }
        }
        const Json& v = j[action];
        // Shared by the actions whose value is a text. It sets the kind and target only after the
        // value has passed.
        auto needText = [&](ScenarioStep::Kind kind) {
            if (!v.is_string() || v.get<std::string>().empty()) {
                error = where + "'" + action + "' needs a text";
                return false;
            }
            s.kind = kind;
            s.target = v.get<std::string>();
            return true;
        };
        if (action == "tap") {
            if (!needText(ScenarioStep::Kind::Tap)) return false;
            // Kept as raw JSON with no check of its type.
            if (j.contains("arg")) s.arg = j["arg"];
        } else if (action == "tap_label") {
            if (!needText(ScenarioStep::Kind::TapLabel)) return false;
        } else if (action == "press") {
            if (!needText(ScenarioStep::Kind::Press)) return false;
        } else if (action == "release") {
            if (!needText(ScenarioStep::Kind::Release)) return false;
        } else if (action == "walk_to") {
            if (!needText(ScenarioStep::Kind::WalkTo)) return false;
        } else if (action == "key") {
            if (!needText(ScenarioStep::Kind::Key)) return false;
            // Checked while loading, so a wrong key name ends the load instead of surfacing when
            // the step's time comes.
            if (!bw::DesktopKeys::IsKeyName(s.target)) {
                error = where + "unknown key '" + s.target +
                        "' (keys: A-Z, 0-9, Escape, Shift, Space, Enter, Tab, Backspace, Up, "
                        "Down, Left, Right)";
                return false;
            }
            // Without "for" the duration stays 0, which marks a tapped key; an explicit 0 is
            // therefore refused.
            if (j.contains("for") && (!Number(j["for"], s.duration) || s.duration <= 0)) {
                error = where + "'key' \"for\" is seconds held (more than 0)";
                return false;
            }
        } else if (action == "app") {
            if (!needText(ScenarioStep::Kind::App)) return false;
            if (s.target != "background" && s.target != "foreground") {
                error = where + "\"app\" is \"background\" or \"foreground\"";
                return false;
            }
        } else if (action == "quit") {
            // False is refused, since a step that says not to quit would have no meaning.
            if (!v.is_boolean() || !v.get<bool>()) {
                error = where + "\"quit\" must be true";
                return false;
            }
            s.kind = ScenarioStep::Kind::Quit;
        } else {  // hold, drag
            s.kind = action == "hold" ? ScenarioStep::Kind::Hold : ScenarioStep::Kind::Drag;
            std::string why;
            if (!ReadAxes(v, s.axes, why)) {
                error = where + why;
                return false;
            }
            // Unlike a key, a hold or drag has no default length, so leaving out "for" is an
            // error.
            if (!j.contains("for") || !Number(j["for"], s.duration) || s.duration <= 0) {
                error = where + "'" + action + "' needs \"for\": seconds (more than 0)";
                return false;
            }
        }
        out.steps.push_back(std::move(s));
    }
    // Steps may be written in any order. Stability matters for equal times: steps at 2, 1 and 1
    // seconds come out as file indices 1, 2, 0, so a press written before a release at the same
    // moment stays before it.
    std::stable_sort(out.steps.begin(), out.steps.end(),
                     [](const ScenarioStep& a, const ScenarioStep& b) { return a.at < b.at; });
    return true;
}
