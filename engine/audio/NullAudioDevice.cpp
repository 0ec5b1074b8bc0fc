/*
 * Accepts any mixer and ignores it, so Open never fails.
 */
#include "engine/audio/NullAudioDevice.h"

namespace bw {

bool NullAudioDevice::Open(AudioMixer&, std::string&) {
    return true;
}

void NullAudioDevice::Close() {}

}  // namespace bw
