/*
 * Checks that a star switches itself off whatever collider enters it, while its chime plays just
 * for an object tagged Car. One test calls the trigger handler directly with three tags, the other
 * lets physics deliver the touches. Both read the outcome from the log and the sound trace, whose
 * counts add up until they are cleared.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioSource.h"
#include "game/SoundManager.h"
#include "tests/world/WorldFixture.h"
#include "world/ParitcalsOff.h"

using worldtest::WorldFixture;

namespace {

struct ParitcalsOffTest : WorldFixture {
    bw::AudioSource* music = nullptr;
    void SetUp() override {
        WorldFixture::SetUp();
        auto* s = engine.CreateObject("SoundManager");
        auto* sound = s->AddComponent<SoundManager>();
        music = engine.persistentScene().CreateObject("Music", s)->AddComponent<bw::AudioSource>();
        music->playOnAwake = false;
        sound->Music = music;
        sound->STARS = bw::AudioClipCache::Get("star.wav");
    }
    bw::SceneObject* Star(glm::vec3 pos) {
        auto* o = engine.CreateObject("Star");
        o->transform().setLocalPosition(pos);
        auto* c = o->AddComponent<bw::SphereCollider>();
        c->isTrigger = true;
        c->radius = 0.5f;
        o->AddComponent<ParitcalsOff>();
        bw::Physics::SyncTransforms();
        return o;
    }
    // Filters by clip, so other sounds in the trace do not disturb the count.
    int StarSounds() {
        int n = 0;
        for (const auto& e : bw::Trace::Captured("sound"))
            if (e.value("clip", "") == "star.wav") ++n;
        return n;
    }
};

TEST_F(ParitcalsOffTest, VanishesAtAnyTouchAndChimesOnlyForTheCar) {
    struct Case {
        const char* tag;
        int sounds;
    } cases[] = {{"Player", 0}, {"Untagged", 0}, {"Car", 1}};
    for (const auto& c : cases) {
        // Without clearing both, the counts would include the stars of earlier cases.
        bw::Log::ClearRecent();
        bw::Trace::ClearCaptured();
        auto* star = Star({0, 0, 0});
        auto* toucher = engine.CreateObject(c.tag);
        toucher->tag = c.tag;
        auto* col = toucher->AddComponent<bw::BoxCollider>();
        Frames(1);
        star->GetComponent<ParitcalsOff>()->OnTriggerEnter(*col);
        // Exactly one entry also shows that the frame before the direct call delivered no touch of
        // its own.
        EXPECT_EQ(bw::Log::Count("Car"), 1) << c.tag;  // "Car" whoever touched it
        EXPECT_FALSE(star->activeSelf()) << c.tag;
        EXPECT_EQ(StarSounds(), c.sounds) << c.tag;
        bw::Destroy(star);
        bw::Destroy(toucher);
        Frames(1);
    }
}

// Through the physics world: the teacher walks into one star, a car drives into another.
TEST_F(ParitcalsOffTest, RealTouchesThroughTheTriggers) {
    Ground();
    Teacher t = MakeTeacher();
    auto* onPath = Star({0, 1, 2});
    auto* onRoad = Star({10, 0.5f, 2});
    auto* car = Box("Car", {10, 0.5f, -1}, {1.5f, 1, 2}, "Default", true);
    car->tag = "Car";
    auto* carBody = car->GetComponent<bw::RigidBody>();

    Axis("Vertical", 1);
    // Gives up after 150 frames, 2.5 s, so a star that is not reached fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 150 && onPath->activeSelf(); ++i)
        Frames(1);
    EXPECT_FALSE(onPath->activeSelf());
    EXPECT_EQ(StarSounds(), 0);
    Axis("Vertical", 0);

    for (int i = 0; i < 150 && onRoad->activeSelf(); ++i) {
        // Set again each frame so that nothing slows the car. Its nose starts at z = -1 + 1 = 0
        // and the star's near side is at 2 - 0.5 = 1.5, about 0.4 s away.
        carBody->velocity.z = 4.0f;
        Frames(1);
    }
    EXPECT_FALSE(onRoad->activeSelf());
    EXPECT_EQ(StarSounds(), 1);
    // One entry from the teacher's star and one from the car's: the log does not depend on the
    // tag, the sound does.
    EXPECT_EQ(bw::Log::Count("Car"), 2);
    // Gone for good: nothing more comes from the first star.
    t.obj->transform().setPosition({0, 0, 2});
    Frames(10);
    EXPECT_EQ(bw::Log::Count("Car"), 2);
}

}  // namespace
