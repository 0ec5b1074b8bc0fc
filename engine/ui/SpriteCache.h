#pragma once
#include <memory>
#include <string>

namespace bw {

class Sprite;

// One Sprite per path for the whole run, read from the sprite directory (assets/sprites).
class SpriteCache {
public:
    static void SetDirectory(const std::string& dir);
    static std::string Directory();
    // Drops every sprite (tests, or after the directory changed).
    static void Clear();

    // A path is relative, uses '/', and never leaves the directory: no leading '/', no '\',
    // no ".." part, no empty part. False with the reason otherwise.
    static bool CheckPath(const std::string& path, std::string& why);

    // The sprite at `path`. A refused path, a missing file or one that is not a picture gives
    // one error line and an empty placeholder, cached like any sprite so the line is written
    // once per path.
    static std::shared_ptr<Sprite> Get(const std::string& path);
};

}  // namespace bw
