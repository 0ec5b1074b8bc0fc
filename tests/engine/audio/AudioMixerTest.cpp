/*
 * Mixes short hand-made clips into plain float buffers and compares the result sample by sample,
 * with no engine or sound device involved. Play adds a voice under an id the caller picks, Mix
 * renders a number of frames and moves the voices on, and Set changes a voice by its id. Voices
 * carry over from one Mix to the next, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

using namespace bw;

TEST(AudioMixerTest, MixesVoicesAtTheirGainAndDropsThemAtTheEnd) {
    AudioMixer mixer;
    auto a = AudioClip::FromSamples("a", 100, 1, {0.2f, 0.4f, 0.6f});
    auto b = AudioClip::FromSamples("b", 100, 1, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    mixer.Play(1, a, 0.0, 0.5f, false);
    mixer.Play(2, b, 0.0, 1.0f, false);
    // Filled with 9 so that a Mix which added to the buffer instead of overwriting it would fail.
    std::vector<float> out(4, 9.0f);
    mixer.Mix(out.data(), 4, 1, 100);
    EXPECT_FLOAT_EQ(out[0], 0.6f);
    EXPECT_FLOAT_EQ(out[1], 0.7f);
    EXPECT_FLOAT_EQ(out[2], 0.8f);
    EXPECT_FLOAT_EQ(out[3], 0.5f) << "the first clip has ended";
    EXPECT_EQ(mixer.voiceCount(), 1u);
    // One sample of the second clip is left: 5 minus the 4 mixed above.
    mixer.Mix(out.data(), 4, 1, 100);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(AudioMixerTest, LoopsResamplesMapsChannelsAndClamps) {
    AudioMixer mixer;
    // Looping, at twice the clip's rate: every other output frame is between two samples.
    mixer.Play(1, AudioClip::FromSamples("loop", 50, 1, {0.0f, 0.4f}), 0.0, 1.0f, true);
    std::vector<float> out(10);
    mixer.Mix(out.data(), 5, 2, 100);
    // Each output frame moves 50 / 100 = 0.5 clip frames: 0, 0.5, 1, 1.5, then 2, which wraps to
    // 0. At 1.5 the blend runs from the last sample to the first: (0.4 + 0.0) / 2 = 0.2.
    const float want[] = {0.0f, 0.2f, 0.4f, 0.2f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(out[2 * i], want[i], 1e-6) << i;
        EXPECT_NEAR(out[2 * i + 1], want[i], 1e-6) << "mono goes to both sides";
    }
    EXPECT_EQ(mixer.voiceCount(), 1u);

    mixer.StopAll();
    mixer.Play(2, AudioClip::FromSamples("st", 100, 2, {1.0f, 0.0f, 0.8f, 0.8f}), 0.0, 1.0f, false);
    mixer.Play(3, AudioClip::FromSamples("loud", 100, 1, {0.2f, 0.9f}), 0.0, 1.0f, false);
    std::vector<float> mono(2);
    mixer.Mix(mono.data(), 2, 1, 100);
    EXPECT_NEAR(mono[0], 0.5f + 0.2f, 1e-6) << "stereo averaged for a mono output";
    EXPECT_FLOAT_EQ(mono[1], 1.0f) << "0.8 + 0.9, clamped";

    // A paused voice is silent and keeps its place: it goes on from there once resumed. A
    // voice started part-way in starts there.
    mixer.Play(4, AudioClip::FromSamples("s", 100, 1, {0.1f, 0.2f, 0.3f}), 0.0, 1.0f, false);
    mixer.Set(4, 1.0f, false, true);
    mixer.Mix(mono.data(), 1, 1, 100);
    EXPECT_EQ(mono[0], 0.0f);
    mixer.Set(4, 1.0f, false, false);
    mixer.Mix(mono.data(), 1, 1, 100);
    EXPECT_NEAR(mono[0], 0.1f, 1e-6);
    mixer.StopAll();
    mixer.Play(5, AudioClip::FromSamples("s", 100, 1, {0.1f, 0.2f, 0.3f}), 0.02, 1.0f, false);
    // 0.02 s at 100 frames per second is frame 2, the third sample.
    mixer.Mix(mono.data(), 1, 1, 100);
    EXPECT_NEAR(mono[0], 0.3f, 1e-6);
}
