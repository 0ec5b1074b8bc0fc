/*
 * Plays the engine's mix through an SDL audio device. Open starts the subsystem, then the device,
 * after which SDL's audio thread calls Fill, which asks the mixer for float samples at the
 * device's own rate and channel count. Close undoes both in reverse, and also runs at the start of
 * Open and on destruction.
 */
#include "engine/platform/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/audio/AudioMixer.h"

namespace bw {

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

bool SdlAudioDevice::Open(AudioMixer& mixer, std::string& error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void* self, Uint8* stream, int bytes) { Fill(self, stream, bytes); };
    want.userdata = this;
    mixer_ = &mixer;
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        error = std::string("cannot open the audio device: ") + SDL_GetError();
        mixer_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    // SDL may grant another rate or channel count than asked. The device opens paused, so the real
    // values are stored before unpausing lets Fill read them.
    rate_ = have.freq;
    channels_ = have.channels;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (device_ != 0) {
        // Returns once the callback has finished; it is never called again.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    mixer_ = nullptr;
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlAudioDevice::Fill(void* self, uint8_t* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    if (!d->mixer_ || d->channels_ <= 0 || bytes <= 0) {
        std::memset(stream, 0, static_cast<size_t>(bytes > 0 ? bytes : 0));
        return;
    }
    // One frame is one float per channel: 8192 bytes of stereo are 8192 / (4 * 2) = 1024 frames.
    size_t frames =
        static_cast<size_t>(bytes) / (sizeof(float) * static_cast<size_t>(d->channels_));
    d->mixer_->Mix(reinterpret_cast<float*>(stream), frames, d->channels_, d->rate_);
}

}  // namespace bw
