#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace bw {

// Clips by name, loaded once per engine from its sounds folder. Names are relative paths
// inside that folder ("click.wav", "ui/tap.wav"); absolute paths and ".." are refused so that
// a scene file can't read anything else.
class AudioClipCache {
public:
    // The current engine's sounds folder (under its asset root unless set here).
    static void SetDirectory(const std::string& dir);
    static std::string Directory();

    // Null with `error` set when the name is refused or the file is missing or broken.
    static std::shared_ptr<AudioClip> TryGet(const std::string& name, std::string& error);
    // Never null: a clip that can't be had is one error line and a silent, empty clip.
    static std::shared_ptr<AudioClip> Get(const std::string& name);

    // True when `name` stays inside the folder.
    static bool IsSafeName(const std::string& name);
};

}  // namespace bw
