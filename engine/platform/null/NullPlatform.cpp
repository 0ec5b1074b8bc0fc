#include "engine/platform/null/NullPlatform.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace bw {

NullPlatform::NullPlatform(int fps) : frameTime_(1.0 / (fps > 0 ? fps : 60)) {}

// The engine's own defaults are already headless: the null sound device and no link opener.
bool NullPlatform::Open(Engine&, std::string&) {
    return true;
}

std::unique_ptr<AudioDevice> NullPlatform::CreateAudioDevice() {
    return std::make_unique<NullAudioDevice>();
}

bool NullPlatform::OpenUrl(const std::string& url) {
    Log::Info("open " + url);
    return true;
}

}  // namespace bw
