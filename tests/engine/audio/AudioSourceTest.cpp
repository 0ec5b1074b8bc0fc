/*
 * Drives audio sources on scene objects through whole engine frames and checks them from three
 * sides: the source's own state, the number of voices in the audio service's mixer, and the sound
 * and volume events in the trace. A source turns Play, Stop and activation into mixer voices, and
 * engine.Frame moves its time on. The voice count shows that a source which says it has stopped
 * has also given up its voices.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "support/TracedEngine.h"

using namespace bw;

namespace {

// Makes a mono clip of a constant 0.1 at 1000 samples a second, so 0.2 s is 200 samples. The tests
// here depend on its length and name, not on how it sounds.
std::shared_ptr<AudioClip> Clip(const char* name, double seconds) {
    return AudioClip::FromSamples(name, 1000, 1,
                                  std::vector<float>(static_cast<size_t>(seconds * 1000), 0.1f));
}

struct AudioSourceTest : testsupport::TracedEngineTest {
    AudioSource* MakeSource(const char* name, SceneObject* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name);
        if (parent) o->SetParent(parent);
        // The source has no clip yet when it is added, so nothing starts here. The tests hand it
        // one afterwards and count sound events from there.
        auto* s = o->AddComponent<AudioSource>();
        return s;
    }
    AudioMixer& mixer() { return engine.Service<AudioService>().mixer(); }
};

}  // namespace

TEST_F(AudioSourceTest, PlayStartsFromTheBeginningTimeAdvancesAndTheClipEnds) {
    AudioSource* music = MakeSource("Music");
    auto click = Clip("click.wav", 1.0);
    music->setClip(click);
    music->Play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 1u);
    engine.Frame(0.25);
    engine.Frame(0.25);
    EXPECT_NEAR(music->time(), 0.5, 1e-6);
    music->Play();  // again: from the start
    EXPECT_EQ(music->time(), 0.0);
    // 0.6 + 0.6 = 1.2 s, past the end of the 1.0 s clip. The time then reads 0, not the clip's
    // length.
    engine.Frame(0.6);
    engine.Frame(0.6);
    EXPECT_FALSE(music->isPlaying()) << "a clip that is not looped ends";
    EXPECT_EQ(music->time(), 0.0);
    EXPECT_EQ(mixer().voiceCount(), 0u);

    auto events = Trace::Captured("sound");
    // One event for each of the two Play calls; the clip's end adds none.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["source"], "/Music");
    EXPECT_EQ(events[0]["clip"], "click.wav");
    EXPECT_EQ(events[0]["loop"], false);
}

TEST_F(AudioSourceTest, LoopingWrapsAndPlayTimeIsRealTime) {
    SceneObject* manager = engine.CreateObject("SoundManager");
    AudioSource* bg = MakeSource("GenericSound", manager);
    bg->setClip(Clip("background.wav", 1.0));
    bg->setLoop(true);
    bg->Play();
    engine.setTimeScale(0.0f);  // the game is paused; the music is not
    engine.Frame(0.75);
    // 0.75 + 0.5 = 1.25 s of real time, which wraps to 0.25 in a 1 s clip. With scaled time it
    // would still be at 0.
    engine.Frame(0.5);
    EXPECT_TRUE(bg->isPlaying());
    EXPECT_NEAR(bg->time(), 0.25, 1e-6);
    auto events = Trace::Captured("sound");
    // Going round the loop is not a new start, so there is still one event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["source"], "/SoundManager/GenericSound");
    EXPECT_EQ(events[0]["loop"], true);

    // Turning looping off lets the clip run out.
    bg->setLoop(false);
    // 0.25 + 0.8 = 1.05 s, just past the end.
    engine.Frame(0.8);
    EXPECT_FALSE(bg->isPlaying());
    bg->Play();
    bg->Stop();
    EXPECT_FALSE(bg->isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, AClipStartedDuringAFrameFirstAdvancesInTheNext) {
    // Starts the source from inside a frame's Update, where the frame's time step has already been
    // decided.
    struct Player : Component {
        AudioSource* source = nullptr;
        void Update() override {
            if (!source->isPlaying()) source->Play();
        }
    };
    AudioSource* music = MakeSource("Music");
    music->setClip(Clip("click.wav", 10.0));
    music->gameObject()->AddComponent<Player>()->source = music;
    engine.Frame(0.5);
    // The 0.5 s of this frame passed before the clip began, so none of it counts. Only the second
    // frame moves the time, to 0.5.
    EXPECT_EQ(music->time(), 0.0);
    engine.Frame(0.5);
    EXPECT_NEAR(music->time(), 0.5, 1e-6);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndTracedWhenItChanges) {
    AudioSource* music = MakeSource("Music");
    music->setVolume(0.5f);
    // The same value again leaves no trace event. The four calls give three: 0.5, then 3.0 clamped
    // to 1, then -1.0 clamped to 0.
    music->setVolume(0.5f);
    music->setVolume(3.0f);
    music->setVolume(-1.0f);
    EXPECT_EQ(music->volume(), 0.0f);
    auto events = Trace::Captured("volume");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["source"], "/Music");
    EXPECT_EQ(events[0]["value"], 0.5);
    EXPECT_EQ(events[1]["value"], 1.0);
    EXPECT_EQ(events[2]["value"], 0.0);
}

TEST_F(AudioSourceTest, OnlyActiveSourcesPlayAndPlayOnAwakeStartsOnActivation) {
    // The source's own object is never switched off in this part. The inactive parent alone keeps
    // it from playing.
    SceneObject* panel = engine.CreateObject("Panel");
    panel->SetActive(false);
    AudioSource* stars = MakeSource("Stars", panel);
    stars->setClip(Clip("star.wav", 1.0));
    EXPECT_FALSE(stars->isPlaying());
    stars->Play();
    EXPECT_FALSE(stars->isPlaying()) << "inactive sources don't play";
    EXPECT_TRUE(Trace::Captured("sound").empty());

    // The earlier Play was dropped, not remembered: this start comes from playOnAwake, which is on
    // unless a test clears it.
    panel->SetActive(true);
    EXPECT_TRUE(stars->isPlaying()) << "play on awake";
    engine.Frame(0.3);
    panel->SetActive(false);
    EXPECT_FALSE(stars->isPlaying()) << "hiding it stops it";
    EXPECT_EQ(mixer().voiceCount(), 0u);

    AudioSource* quiet = MakeSource("Quiet");
    quiet->playOnAwake = false;
    quiet->setClip(Clip("x.wav", 1.0));
    // Switching the object off and on is what would start a source with playOnAwake set.
    quiet->gameObject()->SetActive(false);
    quiet->gameObject()->SetActive(true);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOnTopAndStopEndsThem) {
    AudioSource* music = MakeSource("Music");
    music->setClip(Clip("background.wav", 5.0));
    music->Play();
    // The one-shot gets a voice of its own and leaves the source's clip and its voice alone.
    music->PlayOneShot(Clip("click.wav", 0.2));
    EXPECT_EQ(mixer().voiceCount(), 2u);
    auto events = Trace::Captured("sound");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["clip"], "click.wav");
    engine.Frame(0.25);
    engine.Frame(0.25);
    EXPECT_EQ(mixer().voiceCount(), 1u) << "the one-shot ran out";
    EXPECT_EQ(music->clip()->name(), "background.wav");

    music->setClip(Clip("other.wav", 1.0));
    EXPECT_FALSE(music->isPlaying()) << "a new clip stops the old one";
    music->Play();
    music->PlayOneShot(Clip("click.wav", 1.0));
    // Stop has to end both voices, the clip's and the one-shot's that is still running.
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, DestroyedSourceLeavesNothingPlaying) {
    AudioSource* music = MakeSource("Music");
    music->setClip(Clip("background.wav", 5.0));
    // Looping, so the voice could not run out by itself: only the destruction can bring the count
    // to 0.
    music->setLoop(true);
    music->Play();
    engine.Destroy(music->gameObject());
    engine.Frame(0.1);
    engine.Frame(0.1);
    EXPECT_EQ(mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, NullDeviceOpensAndAFailingDeviceFallsBackToIt) {
    // A device whose Open fails, to show that SetDevice hands the error text back and leaves the
    // null device in use.
    struct Broken : AudioDevice {
        const char* name() const override { return "broken"; }
        bool Open(AudioMixer&, std::string& error) override {
            error = "no sound card";
            return false;
        }
        void Close() override {}
    };
    auto& audio = engine.Service<AudioService>();
    EXPECT_STREQ(audio.device().name(), "null");
    // Emptied so that the count below covers just the failed switch, which must log one entry.
    Log::ClearRecent();
    std::string error;
    EXPECT_FALSE(audio.SetDevice(std::make_unique<Broken>(), &error));
    EXPECT_EQ(error, "no sound card");
    EXPECT_STREQ(audio.device().name(), "null");
    EXPECT_EQ(Log::Recent().size(), 1u);
}
