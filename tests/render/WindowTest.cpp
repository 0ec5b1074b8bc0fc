// The real window under a display (the test script runs the suite under Xvfb): what is drawn,
// and that the window's pointer reaches the UI. Skipped without a display.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "app/AppOptions.h"
#include "app/WindowAdOverlay.h"
#include "app/WindowRunner.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/sdl/SdlAudioDevice.h"
#include "engine/platform/sdl/Window.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiFixture.h"
#include "sdks/AdsBehaviour.h"
#include "sdks/ads_primary/InterstitialAd.h"
#include "sdks/ads_primary/PrimaryAds.h"
#include "sdks/ads_primary/PublishedTestUnits.h"
#include "sdks/ads_primary/RewardedAd.h"

namespace fs = std::filesystem;

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// An RGB picture read back from a PNG; (x, y) from the top-left.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    static Picture Load(const std::string& path) {
        Picture p;
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 3);
        if (data) {
            p.rgb.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
            stbi_image_free(data);
        }
        return p;
    }
    glm::ivec3 At(int x, int y) const {
        const unsigned char* q = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        return {q[0], q[1], q[2]};
    }
    // Pixels in [x0, x1) × [y0, y1) for which `pred` holds.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(glm::ivec3)>& pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pred(At(x, y))) ++n;
        return n;
    }
};

bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance = 12) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.z - b.z) <= tolerance;
}

// Pushes a left button press or release at a window point, as the window system reports it.
void PushClick(bool down, glm::vec2 at) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    SDL_PushEvent(&e);
}

struct WindowTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        if (!HasDisplay()) GTEST_SKIP() << "no display (the test script runs these under Xvfb)";
        bw::Log::SetEcho(false);
        dir = fs::temp_directory_path() /
              ("bellwood-window-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // BELLWOOD_KEEP_SHOTS keeps the pictures for a person to look at.
        if (!dir.empty() && !std::getenv("BELLWOOD_KEEP_SHOTS")) fs::remove_all(dir);
    }
};

TEST_F(WindowTest, DrawsTheUiAndATapAtAButtonReachesItsHandler) {
    bw::Engine engine;
    bw::SceneLoader::SetDirectories(BELLWOOD_TEST_DIR "/render/scenes",
                                    BELLWOOD_SOURCE_DIR "/assets/prefabs");
    bw::SceneLoader::Install(engine);
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("WindowFixture", &error)) << error;
    auto* probe = engine.FindObjectOfType<uitest::UiProbe>();
    ASSERT_NE(probe, nullptr);
    // A click on the button, at its place on screen, as the window system reports it; counted
    // in frames, so a slow machine runs the same steps.
    engine.AddHook(bw::Phase::Input, [&engine] {
        if (engine.frame() == 10) PushClick(true, {240, 360});
        if (engine.frame() == 12) PushClick(false, {240, 360});
        if (engine.frame() == 20) engine.RequestQuit();
    });
    AppOptions options;
    options.seconds = 60.0;
    std::string shot = (dir / "fixture.png").string();
    options.screenshots = {{0.0, shot}};
    ASSERT_EQ(WindowRunner::Run(engine, options, {}, {}), 0);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Play"}));

    Picture p = Picture::Load(shot);
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);
    const glm::ivec3 background(0x20, 0x28, 0x30), green(0x20, 0xc0, 0x40), blue(0x40, 0x60, 0xff);
    // The bar (800 wide, centred 200 below the middle) is filled to its middle.
    EXPECT_TRUE(Near(p.At(300, 560), green));
    EXPECT_TRUE(Near(p.At(630, 560), green));
    EXPECT_TRUE(Near(p.At(660, 560), background));
    // A quarter of the dial from its top, clockwise: the upper right quarter.
    EXPECT_TRUE(Near(p.At(1090, 310), blue));
    EXPECT_TRUE(Near(p.At(990, 310), background));
    EXPECT_TRUE(Near(p.At(1090, 410), background));
    // White text where the label is, and nowhere else above it.
    auto white = [](glm::ivec3 c) { return c.x > 200 && c.y > 200 && c.z > 200; };
    EXPECT_GT(p.Count(240, 120, 1040, 200, white), 800);
    EXPECT_EQ(p.Count(0, 0, 1280, 110, white), 0);
    // The button's sprite: orange.
    glm::ivec3 b = p.At(240, 370);
    EXPECT_GT(b.x, b.y + 40);
    EXPECT_GT(b.y, b.z);
}

TEST_F(WindowTest, FullScreenAdsCoverTheGameUntilClosedAndARewardedOneEndsWithItsReward) {
    sdksim::AdsBehaviour fast;
    std::string error;
    ASSERT_TRUE(sdksim::AdsBehaviour::FromJson(
        nlohmann::json::parse(R"({"defaults": {"latency": 0.1, "close_after": 0.6}})"), fast,
        error))
        << error;
    sdksim::AdsBehaviour::Install(fast);
    bw::Engine engine;
    bw::SceneLoader::SetDirectories(BELLWOOD_TEST_DIR "/render/scenes",
                                    BELLWOOD_SOURCE_DIR "/assets/prefabs");
    bw::SceneLoader::Install(engine);
    ASSERT_TRUE(engine.LoadSceneNow("WindowFixture", &error)) << error;
    auto* probe = engine.FindObjectOfType<uitest::UiProbe>();
    primaryads::PrimaryAds::Initialize([](const primaryads::InitStatus&) {});
    auto interstitial = std::make_shared<primaryads::InterstitialAd>(
        std::string(primaryads::PublishedTestUnits::kInterstitial));
    auto rewarded = std::make_shared<primaryads::RewardedAd>(
        std::string(primaryads::PublishedTestUnits::kRewarded));
    bool interstitialClosed = false, rewardedClosed = false;
    int rewards = 0;
    interstitial->closed().Subscribe([&] { interstitialClosed = true; });
    rewarded->rewardEarned().Subscribe([&](const primaryads::RewardItem&) { ++rewards; });
    rewarded->closed().Subscribe([&] { rewardedClosed = true; });
    interstitial->Load();
    rewarded->Load();

    const glm::vec2 button(240, 360);
    const glm::vec2 close = [] {
        auto b = WindowAdOverlay::CloseButton({1280, 720});
        return (b.min + b.max) * 0.5f;
    }();
    enum class Step { Show, ClickGame, ReleaseGame, ClickClose, ReleaseClose, ShowRewarded, Done };
    Step step = Step::Show;
    double at = 0.0;
    engine.AddHook(bw::Phase::Input, [&] {
        double t = engine.unscaledTime();
        switch (step) {
            case Step::Show:
                if (interstitial->IsReady()) {
                    interstitial->Show();
                    step = Step::ClickGame;
                    at = t + 0.3;
                }
                break;
            case Step::ClickGame:  // the game's button is under the ad: nothing may reach it
                if (t >= at) PushClick(true, button), step = Step::ReleaseGame;
                break;
            case Step::ReleaseGame:
                PushClick(false, button);
                step = Step::ClickClose;
                at = t + 0.6;  // the picture is taken meanwhile
                break;
            case Step::ClickClose:
                if (t >= at) PushClick(true, close), step = Step::ReleaseClose;
                break;
            case Step::ReleaseClose:
                PushClick(false, close);
                step = Step::ShowRewarded;
                break;
            case Step::ShowRewarded:
                if (interstitialClosed && rewarded->IsReady()) {
                    rewarded->Show();
                    step = Step::Done;
                }
                break;
            case Step::Done:
                if (rewardedClosed) engine.RequestQuit();
                break;
        }
    });
    AppOptions options;
    options.seconds = 30.0;  // only if something never happens
    std::string shot = (dir / "ad.png").string();
    options.screenshots = {{0.9, shot}};
    ASSERT_EQ(WindowRunner::Run(engine, options, {}, {}), 0);
    sdksim::AdsBehaviour::Reset();

    EXPECT_TRUE(probe->calls.empty()) << "a press under a full-screen ad reached the game";
    EXPECT_TRUE(interstitialClosed) << "the close button";
    EXPECT_TRUE(rewardedClosed) << "the rewarded ad ends by itself";
    EXPECT_EQ(rewards, 1);

    Picture p = Picture::Load(shot);
    ASSERT_EQ(p.w, 1280);
    // The game is dimmed right out; the card has the orange test header and a light close button.
    EXPECT_LT(p.At(100, 650).x + p.At(100, 650).y + p.At(100, 650).z, 60);
    glm::ivec3 header = p.At(640, 215);
    EXPECT_GT(header.x, 180);
    EXPECT_LT(header.z, 80);
    glm::ivec3 c = p.At(static_cast<int>(close.x) - 70, static_cast<int>(close.y));
    EXPECT_GT(c.x, 180);
}

// Records the application's life as components see it.
class LifeProbe : public bw::Component {
public:
    std::vector<std::string> events;
    void OnApplicationPause(bool paused) override {
        events.push_back(paused ? "background" : "foreground");
    }
    void OnApplicationQuit() override { events.push_back("quit"); }
};

// An event of the game's window (the one whose GL context is current).
void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
}

TEST_F(WindowTest, FocusIsTheAppStateAndClosingTheWindowQuitsThroughTheQuitCallbacks) {
    bw::Engine engine;
    auto* probe = engine.CreateObject("Probe")->AddComponent<LifeProbe>();
    std::vector<primaryads::AppState> sdk;
    auto subscription = primaryads::PrimaryAds::SubscribeAppState(
        [&sdk](primaryads::AppState s) { sdk.push_back(s); });
    engine.AddHook(bw::Phase::Input, [&engine] {
        if (engine.frame() == 5) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        if (engine.frame() == 6) PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // still background
        if (engine.frame() == 8) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        if (engine.frame() == 12) {
            SDL_Event e{};
            e.type = SDL_QUIT;  // the window's close button
            SDL_PushEvent(&e);
        }
    });
    AppOptions options;
    options.seconds = 60.0;
    ASSERT_EQ(WindowRunner::Run(engine, options, {}, {}), 0);
    EXPECT_LT(engine.frame(), 20u) << "the close ended the run";
    EXPECT_EQ(probe->events, (std::vector<std::string>{"background", "foreground", "quit"}));
    EXPECT_EQ(sdk, (std::vector<primaryads::AppState>{primaryads::AppState::Background,
                                                      primaryads::AppState::Foreground}));
}

TEST_F(WindowTest, TheShadersAlsoBuildAsGlslEs300) {
    for (bool es : {false, true}) {
        bw::Window::Options o;
        o.hidden = true;
        o.es = es;
        std::string error;
        auto window = bw::Window::Open(o, error);
        if (!window && es) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << error;
        ASSERT_TRUE(window) << error;
        bw::Renderer renderer;
        EXPECT_TRUE(renderer.Init(window->dialect(), error))
            << (es ? "GLSL ES 3.00: " : "GLSL 3.30: ") << error;
    }
}

// A screenshot that can't be written (a full disk) says so; it is never reported as taken.
TEST_F(WindowTest, AScreenshotThatCannotBeWrittenIsReported) {
    const std::string shot = (dir / "full.png").string();
    std::filesystem::create_symlink("/dev/full", shot);
    const std::string out = (dir / "out.txt").string();
    std::string cmd = std::string("'") + BELLWOOD_BINARY + "' --data-dir '" +
                      (dir / "data").string() + "' --screenshot 0.5:'" + shot +
                      "' --seconds 1 > '" + out + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(out);
    std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(printed.find("screenshot not saved: cannot write " + shot), std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("screenshot " + shot + "\n"), std::string::npos) << printed;
}

// The shipped game in its window: the boot screen with its progress bar, then the main menu.
TEST_F(WindowTest, TheGameShowsTheBootScreenAndThenTheMainMenu) {
    std::string boot = (dir / "boot.png").string(), menu = (dir / "menu.png").string();
    std::string cmd = std::string("'") + BELLWOOD_BINARY + "' --data-dir '" +
                      (dir / "data").string() + "' --screenshot 3:'" + boot +
                      "' --screenshot 11.5:'" + menu + "' --seconds 12 > '" +
                      (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Picture b = Picture::Load(boot);
    ASSERT_EQ(b.w, 1280) << "no boot screenshot";
    // The progress bar at the bottom: its fill is green at the left end, its track dark at the
    // right end; white and yellow title text in the middle of the screen.
    glm::ivec3 fill = b.At(300, 600), track = b.At(1000, 600);
    EXPECT_GT(fill.y, fill.x + 30) << "fill";
    EXPECT_GT(fill.y, fill.z + 30) << "fill";
    EXPECT_LT(track.x + track.y + track.z, 300) << "track";
    auto yellow = [](glm::ivec3 c) { return c.x > 200 && c.y > 180 && c.z < 170; };
    EXPECT_GT(b.Count(340, 180, 940, 320, yellow), 1000) << "the title";

    Picture m = Picture::Load(menu);
    ASSERT_EQ(m.w, 1280) << "no main menu screenshot";
    auto white = [](glm::ivec3 c) { return c.x > 220 && c.y > 220 && c.z > 220; };
    EXPECT_GT(m.Count(0, 0, 1280, 720, white), 2000) << "labels on the menu";
    EXPECT_NE(b.rgb, m.rgb);
}

}  // namespace

namespace {

// The sound card side: SDL's "disk" driver stands in for a card and writes what it is given to a
// file, so the samples the game would send can be read back.
TEST(SdlAudioDeviceTest, SendsTheMixOfPlayingVoicesToTheOutput) {
    fs::path file = fs::temp_directory_path() / "bellwood-audio-test.raw";
    fs::remove(file);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    bw::AudioMixer mixer;
    bw::SdlAudioDevice device;
    std::string error;
    bool opened = device.Open(mixer, error);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(opened) << error;
    // 0.2 s of a square wave at 0.8, played at half volume, once; and a looping quiet hum.
    std::vector<float> tone(4410);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (i / 25) % 2 ? 0.8f : -0.8f;
    mixer.Play(mixer.NewVoiceId(), bw::AudioClip::FromSamples("tone", 22050, 1, tone), 0.0, 0.5f,
               false);
    SDL_Delay(600);
    device.Close();
    EXPECT_EQ(mixer.voiceCount(), 0u) << "a clip that does not loop ends";

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    fs::remove(file);
    ASSERT_GT(samples.size(), static_cast<size_t>(device.sampleRate()) * 2 / 5)
        << "the card was fed for the whole time";
    int loud = 0;
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::max(peak, std::abs(s));
        if (std::abs(s) > 0.3f) ++loud;
    }
    EXPECT_NEAR(peak, 0.4f, 0.02f) << "the clip at its volume";
    // About 0.2 s of sound on two channels, then silence.
    EXPECT_NEAR(loud, device.sampleRate() * 2 / 5, device.sampleRate() / 10);
}

}  // namespace
