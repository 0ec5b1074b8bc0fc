#pragma once
#include <memory>
#include <string>

namespace bw {

class Sprite;

// One Sprite per path for each engine, read from its sprites folder.
class SpriteCache {
public:
    // The current engine's sprites folder (under its asset root unless set here).
    static void SetDirectory(const std::string& dir);
    static std::string Directory();

    // A path is relative, uses '/', and never leaves the directory: no leading '/', no '\',
    // no ".." part, no empty part. False with the reason otherwise.
    static bool CheckPath(const std::string& path, std::string& why);

    // The sprite at `path`. A refused path, a missing file or one that is not a picture gives
    // one error line and an empty placeholder, cached like any sprite so the line is written
    // once per path.
    static std::shared_ptr<Sprite> Get(const std::string& path);
};

}  // namespace bw
