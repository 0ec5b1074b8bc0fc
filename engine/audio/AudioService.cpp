/*
 * Owns the mixer and one output device, and drives the clocks of registered sources from an
 * input-phase hook. There is a device from construction on, so callers need no null check; the
 * null one fills in whenever a real one is absent.
 */
#include "engine/audio/AudioService.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace bw {

AudioService::AudioService(Engine& engine) : engine_(engine) {
    device_ = std::make_unique<NullAudioDevice>();
    std::string ignored;
    device_->Open(mixer_, ignored);
    engine_.AddHook(Phase::Input, [this] { Advance(); });
}

AudioService::~AudioService() {
    // The device must stop pulling before the mixer goes.
    if (device_) device_->Close();
}

bool AudioService::SetDevice(std::unique_ptr<AudioDevice> device, std::string* error) {
    if (!device) return false;
    // The old device lets go of the mixer before the new one opens, so two never pull from it at
    // once.
    device_->Close();
    std::string why;
    if (!device->Open(mixer_, why)) {
        Log::Error(std::string("audio device '") + device->name() + "' can't open: " + why +
                   "; playing silently");
        if (error) *error = why;
        device_ = std::make_unique<NullAudioDevice>();
        device_->Open(mixer_, why);
        return false;
    }
    device_ = std::move(device);
    return true;
}

void AudioService::Register(AudioSource* source) {
    if (source) sources_.emplace_back(source);
}

void AudioService::Advance() {
    const float dt = engine_.unscaledDeltaTime();
    bool dead = false;
    for (size_t i = 0; i < sources_.size(); ++i) {
        AudioSource* s = sources_[i].get();
        if (!s) {
            // Dead references are only noted here and erased after the loop, which keeps the
            // indexes steady.
            dead = true;
            continue;
        }
        s->AdvanceClock(dt);
    }
    if (dead) std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
}

}  // namespace bw
