#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace layers {

// One #include that crosses a layer the wrong way.
struct Offence {
    std::string file;  // relative to the tree's root, with '/'
    int line = 0;
    std::string include;  // as written, with its <> or ""
    std::string rule;

    std::string Describe() const {
        return file + ":" + std::to_string(line) + ": " + include + ": " + rule;
    }
};

// Reads every source file of the game's folders under `root` (engine, sdks, game, world,
// tasks, monetization, app) and returns the includes that break the layers:
// - the engine includes no game, sdk or app code;
// - the engine core includes neither a platform nor the renderer, and the renderer no platform;
// - only engine/platform/* and engine/gl include SDL or GL headers;
// - the sdks include no game or app code;
// - game code includes no app code, and none of the libraries the engine wraps;
// - monetization/data includes its own headers and the standard library only.
std::vector<Offence> CheckTree(const std::filesystem::path& root);

}  // namespace layers
