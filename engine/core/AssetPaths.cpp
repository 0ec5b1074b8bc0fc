/*
 * Resolves the folder for each kind of asset from one root plus per-kind overrides. The root is
 * picked at construction, from the installed layout if it has scenes and otherwise from the source
 * tree. Every change raises the generation, which caches compare with the one they last saw.
 */
#include "engine/core/AssetPaths.h"

#include <filesystem>
#include <system_error>

namespace bw {
namespace fs = std::filesystem;

AssetPaths::AssetPaths(Engine&) : root_(FindRoot(ExecutablePath())) {}

AssetPaths& AssetPaths::Get() {
    return Engine::Current().Service<AssetPaths>();
}

void AssetPaths::SetRoot(std::string root) {
    root_ = std::move(root);
    folders_.clear();
    ++generation_;
}

std::string AssetPaths::Folder(std::string_view kind) const {
    if (auto it = folders_.find(kind); it != folders_.end()) return it->second;
    return root_ + "/" + std::string(kind);
}

void AssetPaths::SetFolder(std::string_view kind, std::string dir) {
    if (dir.empty()) {
        if (auto it = folders_.find(kind); it != folders_.end()) folders_.erase(it);
    } else {
        folders_[std::string(kind)] = std::move(dir);
    }
    // This rises even when the folder stays the same, so setting it again also makes caches
    // reload.
    ++generation_;
}

std::string AssetPaths::InstalledRoot(const std::string& executable) {
    if (executable.empty()) return "";
    fs::path bin = fs::path(executable).parent_path();
    // /opt/game/bin/bellwood gives /opt/game/share/bellwood.
    return (bin.parent_path() / "share" / "bellwood").string();
}

std::string AssetPaths::SourceRoot() {
    return std::string(BELLWOOD_SOURCE_DIR) + "/assets";
}

std::string AssetPaths::ExecutablePath() {
    std::error_code ec;
    // The error-code overload doesn't throw on a failed read; the empty path then leads FindRoot
    // to the source tree.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::string AssetPaths::FindRoot(const std::string& executable) {
    // An installed game carries its scenes; a build tree's share/ folder (if any) does not.
    std::string installed = InstalledRoot(executable);
    std::error_code ec;
    if (!installed.empty() && fs::is_directory(fs::path(installed) / "scenes", ec))
        return installed;
    return SourceRoot();
}

}  // namespace bw
