/*
 * Common ground for the menu tests: it sets up the managers around one saved record, lets a test
 * define scenes in code, and moves time forward in fixed steps. A derived fixture calls SetUp here
 * first and then registers its own scenes; a test changes the record or the managers, opens a
 * scene and steps frames. What happened is read back from `opened`, the captured trace and the
 * recent log lines. Trace and log are reached through static calls and outlive a single test, so
 * SetUp empties them.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/GameManager.h"
#include "game/PersistantData.h"
#include "game/SoundManager.h"

namespace gametest {

// The long-lived managers of the boot scene (game manager, saved data, sound) on a headless
// engine with a hand-stepped clock, and scene builders that record which scene was opened.
struct MenuFixture : ::testing::Test {
    // The same step is used for every frame, which is why the tests state their time tolerances as
    // multiples of it.
    static constexpr double kFrame = 1.0 / 60.0;

    bw::Engine engine;
    // The game manager and the saved-data component share this one object, so a change made by a
    // test or by either of them is seen by all.
    std::shared_ptr<GameData> data = std::make_shared<GameData>();
    std::shared_ptr<GA> ga = std::make_shared<GA>();
    // Plain pointers to components made through the engine. They are not freed here and must not
    // be used once their object is destroyed.
    GameManager* gm = nullptr;
    PersistantData* pd = nullptr;
    SoundManager* sound = nullptr;
    bw::AudioSource* music = nullptr;
    bw::AudioSource* generic = nullptr;
    std::vector<std::string> opened;  // scenes built, in order

    void SetUp() override {
        bw::Log::SetEcho(false);
        // Lines and events left by an earlier test would otherwise be counted by ErrorLines() and
        // SoundsOn().
        bw::Log::ClearRecent();
        bw::Trace::SetCapture(true);
        bw::Trace::ClearCaptured();
        data->TeacherNo = 1;
        data->TeachersUnlock = {true, false, false, false, false};

        auto* game = engine.CreateObject("GameManager");
        gm = game->AddComponent<GameManager>();
        gm->GData = data;
        pd = game->AddComponent<PersistantData>();
        pd->GData = data;
        pd->_GA = ga;

        auto* s = engine.CreateObject("SoundManager");
        sound = s->AddComponent<SoundManager>();
        // The sources live in the persistent scene below the sound manager, so opening another
        // scene does not take them away.
        music = engine.persistentScene().CreateObject("Music", s)->AddComponent<bw::AudioSource>();
        generic = engine.persistentScene()
                      .CreateObject("GenericSound", s)
                      ->AddComponent<bw::AudioSource>();
        // Keeps the sources from starting on their own and adding sound events that no screen
        // asked for.
        music->playOnAwake = generic->playOnAwake = false;
        sound->Music = music;
        sound->GenericSound = generic;
        sound->BG = bw::AudioClipCache::Get("background.wav");
        sound->ButtonClick = bw::AudioClipCache::Get("click.wav");
        sound->lEVELcOMPLETE = bw::AudioClipCache::Get("level_finish.wav");
        sound->STARS = bw::AudioClipCache::Get("star.wav");

        // Empty scenes let a change to any of these names succeed. A test that needs content
        // registers its own builder under the same name afterwards. "Boot" is not among them and
        // has to be registered by the test that opens it.
        for (const char* name : {"MainMenu", "Loading", "ModeSelection", "TeacherSelection",
                                 "LevelSelection", "Gameplay"})
            Scene(name, [](bw::Scene&) {});
    }
    void TearDown() override { bw::Trace::SetCapture(false); }

    // A scene made by code; `build` fills it.
    void Scene(const std::string& name, std::function<void(bw::Scene&)> build) {
        // `name` and `build` are captured by value because the builder runs long after Scene() has
        // returned, and again on each load. Pointers a builder stores therefore refer to the
        // latest load.
        engine.RegisterSceneBuilder(name, [this, name, build](bw::Scene& s, std::string&) {
            opened.push_back(name);
            build(s);
            return true;
        });
    }
    void Open(const std::string& name) {
        // A failed ASSERT leaves Open() but not the test that called it, so the test carries on
        // with the previous scene.
        ASSERT_TRUE(engine.LoadSceneNow(name));
        engine.Frame(kFrame);  // starts
    }
    void Step(double seconds) {
        // Rounds because a quotient such as 5.0 / kFrame may fall just below 300, and cutting it
        // off would lose a frame.
        long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i)
            engine.Frame(kFrame);
    }
    // Steps until `pred` holds; returns the game time then (or -1 after `limit` seconds).
    double StepUntil(const std::function<bool()>& pred, double limit) {
        // The limit counts from this call, while the value returned is the engine's absolute time.
        // A condition that already holds returns at once without running a frame.
        double start = engine.time();
        while (!pred()) {
            if (engine.time() - start > limit) return -1.0;
            engine.Frame(kFrame);
        }
        return engine.time();
    }
    std::string LastOpened() const { return opened.empty() ? std::string() : opened.back(); }

    // Objects of the active scene.
    bw::SceneObject* Make(const std::string& name, bw::SceneObject* parent = nullptr) {
        return engine.activeScene()->CreateObject(name, parent);
    }
    bw::UIText* Text(const std::string& name, bw::SceneObject* parent = nullptr) {
        return Make(name, parent)->AddComponent<bw::UIText>();
    }

    // Clips started on a source ("sound" trace events), as clip names.
    std::vector<std::string> SoundsOn(const std::string& sourceName) const {
        // Matches part of the source's name, so "Music" finds it whatever path stands before it.
        // The list reaches back to the last time the trace was cleared.
        std::vector<std::string> out;
        for (const auto& e : bw::Trace::Captured("sound"))
            if (e.value("source", "").find(sourceName) != std::string::npos)
                out.push_back(e.value("clip", ""));
        return out;
    }
    int ErrorLines() const {
        // Adds the error flag of each recent line, so ordinary log lines count as 0.
        int n = 0;
        for (const auto& l : bw::Log::Recent())
            n += l.error;
        return n;
    }
};

}  // namespace gametest
