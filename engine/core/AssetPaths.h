#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace bw {

// Where one engine finds its assets: one root with a folder per kind ("scenes", "prefabs",
// "data", "sprites", "sounds", "models"). A single folder may be pointed elsewhere (tests,
// --scenes-dir); the others stay under the root.
//
// Without a root given, a run looks next to its executable first, the way the game is
// installed (<prefix>/bin/bellwood with its assets in <prefix>/share/bellwood), then at the
// source tree it was built from.
class AssetPaths : public EngineService {
public:
    explicit AssetPaths(Engine&);

    // The current engine's asset paths.
    static AssetPaths& Get();

    const std::string& root() const { return root_; }
    // Every folder follows the new root again.
    void SetRoot(std::string root);

    // The folder of one kind of asset.
    std::string Folder(std::string_view kind) const;
    // Points one folder elsewhere; "" puts it back under the root.
    void SetFolder(std::string_view kind, std::string dir);

    // Changes with every SetRoot/SetFolder, so caches know to drop what they read before.
    uint64_t generation() const { return generation_; }

    // The root for a run of `executable` with none given (see above).
    static std::string FindRoot(const std::string& executable);
    // The assets of the source tree this engine was built from.
    static std::string SourceRoot();
    // This process's executable ("" where the system does not say).
    static std::string ExecutablePath();
    // The installed root that belongs to `executable`: <dir>/../share/bellwood.
    static std::string InstalledRoot(const std::string& executable);

private:
    std::string root_;
    std::map<std::string, std::string, std::less<>> folders_;
    uint64_t generation_ = 1;
};

}  // namespace bw
