#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A scenario file: {"steps": [{"at": seconds, <one action>}, ...]}.
struct ScenarioStep {
    enum class Kind { Tap, TapLabel, Hold, Key, Press, Release, Drag, WalkTo, App, Quit };
    double at = 0.0;
    Kind kind = Kind::Tap;
    std::string target;                 // tap, tap_label, key, press, release, walk_to, app
    nlohmann::json arg;                 // tap: "arg" picks among bindings with arguments
    std::map<std::string, float> axes;  // hold, drag
    double duration = 0.0;              // hold, drag, key: "for" (a key without it is tapped)
    int line = 0;                       // index in the file, for messages
};

struct Scenario {
    std::vector<ScenarioStep> steps;  // sorted by time, stable

    // Reads and checks a scenario file; false with one clear message.
    static bool Load(const std::string& path, Scenario& out, std::string& error);
    static bool Parse(const nlohmann::json& doc, Scenario& out, std::string& error);
};
