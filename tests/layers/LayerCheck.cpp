/*
 * Checks the #include lines of a source tree against the dependencies its folders may have.
 * CheckTree gathers the source files under the known folders, reads them line by line and hands
 * what an include names to Rule, which places the including file in a layer and answers with the
 * reason for a refusal or with an empty string. A non-empty answer becomes one Offence. The
 * decisions rest on path prefixes spelled from the root with '/', so includes are compared as text
 * and not resolved to files.
 */
#include "LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <string_view>

namespace layers {
namespace fs = std::filesystem;

namespace {

// The first three values together count as the engine in Rule. Game also stands for world, tasks
// and the part of monetization outside its data folder, because LayerOf falls back to it.
enum class Layer { EngineCore, Platform, Gl, Sdks, Game, MonetizationData, App };

// Only these top-level folders are scanned. A new one has to be added here before its includes are
// checked, and LayerOf needs a prefix for it unless the Game rules fit.
const char* const kFolders[] = {"engine", "sdks", "game", "world", "tasks", "monetization", "app"};

// substr clamps the length, so a string shorter than the prefix compares unequal and nothing is
// thrown.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool StartsWithAny(std::string_view s, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view p) { return StartsWith(s, p); });
}

// Narrow prefixes are tested before wide ones: engine/platform/ and engine/gl/ must precede
// engine/, or their files would be taken for EngineCore.
Layer LayerOf(const std::string& file) {
    // The second condition asks for one more folder. engine/platform/sdl/A.cpp is Platform, while
    // engine/platform/Platform.h has no further slash and drops through to EngineCore, so the
    // interface obeys the core's rules.
    if (StartsWith(file, "engine/platform/") &&
        file.find('/', std::string_view("engine/platform/").size()) != std::string::npos)
        return Layer::Platform;
    if (StartsWith(file, "engine/gl/")) return Layer::Gl;
    if (StartsWith(file, "engine/")) return Layer::EngineCore;
    if (StartsWith(file, "sdks/")) return Layer::Sdks;
    // Has to come before the fallback, which would give these files the looser Game rules.
    if (StartsWith(file, "monetization/data/")) return Layer::MonetizationData;
    if (StartsWith(file, "app/")) return Layer::App;
    return Layer::Game;
}

// Judges the included path, not the including file. The monetization/ prefix covers
// monetization/data/ too, so the engine and the sdks may not include those headers either.
bool IsGameCode(std::string_view target) {
    return StartsWithAny(target, {"game/", "world/", "tasks/", "monetization/"});
}

// A platform's own folder (engine/platform/sdl/...), not the interface beside them.
bool IsPlatformImpl(std::string_view target) {
    if (!StartsWith(target, "engine/platform/")) return false;
    // The search starts at index 16, past the slashes of the prefix itself:
    // engine/platform/sdl/Window.h has one at 19, engine/platform/Platform.h has none.
    return target.find('/', std::string_view("engine/platform/").size()) != std::string::npos;
}

// GLES has no slash so that one prefix takes GLES2/ and GLES3/ alike; GL/ matches neither of them.
bool IsSdlOrGl(std::string_view target) {
    return StartsWithAny(target, {"SDL2/", "SDL.h", "SDL_", "GL/", "GLES", "EGL/", "KHR/"});
}

// Prefixes without a slash catch headers named directly, such as btBulletDynamicsCommon.h or
// sqlite3.h. Those with a slash catch headers reached through a library's folder.
bool IsWrappedLibrary(std::string_view target) {
    return IsSdlOrGl(target) ||
           StartsWithAny(
               target, {"btBullet", "bullet/", "BulletCollision/", "BulletDynamics/", "LinearMath/",
                        "recastnavigation/", "Recast", "Detour", "curl/", "sqlite3"});
}

// Looks up the whole name, not a prefix: vector is found, nlohmann/json.hpp and stdint.h are not.
// The monetization/data rule relies on this set, so a header absent from it is refused there.
bool IsStandardHeader(const std::string& name) {
    static const std::set<std::string> kStandard = {"algorithm",
                                                    "any",
                                                    "array",
                                                    "atomic",
                                                    "barrier",
                                                    "bit",
                                                    "bitset",
                                                    "cassert",
                                                    "cctype",
                                                    "cerrno",
                                                    "cfenv",
                                                    "cfloat",
                                                    "charconv",
                                                    "chrono",
                                                    "cinttypes",
                                                    "climits",
                                                    "clocale",
                                                    "cmath",
                                                    "codecvt",
                                                    "compare",
                                                    "complex",
                                                    "concepts",
                                                    "condition_variable",
                                                    "coroutine",
                                                    "csetjmp",
                                                    "csignal",
                                                    "cstdarg",
                                                    "cstddef",
                                                    "cstdint",
                                                    "cstdio",
                                                    "cstdlib",
                                                    "cstring",
                                                    "ctime",
                                                    "cuchar",
                                                    "cwchar",
                                                    "cwctype",
                                                    "deque",
                                                    "exception",
                                                    "execution",
                                                    "expected",
                                                    "filesystem",
                                                    "format",
                                                    "forward_list",
                                                    "fstream",
                                                    "functional",
                                                    "future",
                                                    "initializer_list",
                                                    "iomanip",
                                                    "ios",
                                                    "iosfwd",
                                                    "iostream",
                                                    "istream",
                                                    "iterator",
                                                    "latch",
                                                    "limits",
                                                    "list",
                                                    "locale",
                                                    "map",
                                                    "memory",
                                                    "memory_resource",
                                                    "mutex",
                                                    "new",
                                                    "numbers",
                                                    "numeric",
                                                    "optional",
                                                    "ostream",
                                                    "queue",
                                                    "random",
                                                    "ranges",
                                                    "ratio",
                                                    "regex",
                                                    "scoped_allocator",
                                                    "semaphore",
                                                    "set",
                                                    "shared_mutex",
                                                    "source_location",
                                                    "span",
                                                    "sstream",
                                                    "stack",
                                                    "stdexcept",
                                                    "stop_token",
                                                    "streambuf",
                                                    "string",
                                                    "string_view",
                                                    "syncstream",
                                                    "system_error",
                                                    "thread",
                                                    "tuple",
                                                    "type_traits",
                                                    "typeindex",
                                                    "typeinfo",
                                                    "unordered_map",
                                                    "unordered_set",
                                                    "utility",
                                                    "valarray",
                                                    "variant",
                                                    "vector",
                                                    "version"};
    return kStandard.count(name) > 0;
}

// Why `target` may not be included from `file`; "" when it may.
std::string Rule(const std::string& file, const std::string& target, bool angle) {
    // The checks run in order and the first one broken supplies the text, so an include yields at
    // most one reason. Conditions on project folders look at quoted includes, hence the repeated
    // !angle.
    const Layer layer = LayerOf(file);
    // Platform and Gl share the ban on the layers above the engine, then differ: a Platform file
    // may include engine/gl, but a Gl file may not include a platform's folder.
    const bool engine =
        layer == Layer::EngineCore || layer == Layer::Platform || layer == Layer::Gl;
    if (engine && !angle && (IsGameCode(target) || StartsWithAny(target, {"sdks/", "app/"})))
        return "the engine includes no game, sdk or app code";
    if (layer == Layer::EngineCore && !angle &&
        (IsPlatformImpl(target) || StartsWith(target, "engine/gl/")))
        return "the engine core reaches a platform only through engine/platform/Platform.h and "
               "never the renderer";
    if (layer == Layer::Gl && !angle && IsPlatformImpl(target))
        return "the renderer is shared by every platform and includes none";
    // Applies to both include forms. It is the one rule that binds App, which may otherwise
    // include any layer or library.
    if (layer != Layer::Platform && layer != Layer::Gl && IsSdlOrGl(target))
        return "SDL and GL headers belong in engine/platform/* and engine/gl only";
    if (layer == Layer::Sdks && !angle && (IsGameCode(target) || StartsWith(target, "app/")))
        return "the sdks include no game or app code";
    if ((layer == Layer::Game || layer == Layer::MonetizationData) && !angle &&
        StartsWith(target, "app/"))
        return "game code includes no app code";
    // SDL and GL were already answered by the rule above, so IsWrappedLibrary matters here for the
    // remaining libraries. EngineCore is not named, which leaves it free to include those.
    if ((layer == Layer::Game || layer == Layer::Sdks) &&
        (IsWrappedLibrary(target) ||
         (!angle && (IsPlatformImpl(target) || StartsWith(target, "engine/gl/")))))
        return "game and sdk code use the engine, not the libraries or platforms below it";
    // An allow-list, unlike the rules before it: <vector> passes, <curl/curl.h> and
    // "engine/core/Log.h" do not. Being last, it leaves SDL and app includes to the more specific
    // texts above.
    if (layer == Layer::MonetizationData &&
        (angle ? !IsStandardHeader(target) : !StartsWith(target, "monetization/data/")))
        return "monetization/data uses its own headers and the standard library only";
    return "";
}

// extension() keeps the dot and gives only the last suffix, so the entries need their dot. The
// comparison is case-sensitive.
bool IsSource(const fs::path& p) {
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".c", ".inl"};
    return kExtensions.count(p.extension().string()) > 0;
}

}  // namespace

std::vector<Offence> CheckTree(const fs::path& root) {
    // Static because building a std::regex is costly. The anchor allows only blanks before the #,
    // so an include behind // does not match. Group 1 is the opening delimiter and group 2 the
    // path.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Offence> out;
    std::vector<std::string> files;
    for (const char* folder : kFolders) {
        std::error_code ec;
        // With an error_code a missing folder gives false instead of an exception, so a tree
        // holding only some of the folders can be checked.
        if (!fs::is_directory(root / folder, ec)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder, ec))
            if (entry.is_regular_file() && IsSource(entry.path()))
                files.push_back(fs::relative(entry.path(), root).generic_string());
    }
    // Directory iteration has no specified order; sorting lists the offences by file and then by
    // line on every run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        std::ifstream in(root / file);
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            // Counted before the match is tried, so lines without an include count too and the
            // first line is 1.
            ++line;
            std::smatch m;
            if (!std::regex_search(text, m, kInclude)) continue;
            const bool angle = m[1] == "<";
            // Copied out of the match, whose iterators point into text and become invalid with the
            // next getline.
            const std::string target = m[2];
            std::string rule = Rule(file, target, angle);
            if (!rule.empty())
                out.push_back(
                    {file, line, angle ? "<" + target + ">" : "\"" + target + "\"", rule});
        }
    }
    return out;
}

}  // namespace layers
