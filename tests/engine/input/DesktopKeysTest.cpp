/*
 * Sends key names through DesktopKeys and reads the axes they drive from InputService, with no
 * frame run in between.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/DesktopKeys.h"
#include "engine/input/InputService.h"

namespace {

TEST(DesktopKeysTest, QAndETurnTheViewAlongsideWalking) {
    bw::Log::SetEcho(false);
    bw::Engine engine;
    auto& input = engine.Service<bw::InputService>();
    bw::DesktopKeys keys;
    struct Step {
        bool down;
        const char* key;
        float look;  // "Mouse X" afterwards
        float walk;  // "Vertical" afterwards
    } steps[] = {
        {true, "E", 0.6f, 0.0f},   {true, "W", 0.6f, 1.0f},   {true, "Q", 0.0f, 1.0f},
        {false, "E", -0.6f, 1.0f}, {false, "W", -0.6f, 0.0f}, {false, "Q", 0.0f, 0.0f},
    };
    // The steps build on one another: with E held at 0.6, pressing Q adds -0.6 and gives 0, and
    // letting E go leaves -0.6.
    for (const auto& s : steps) {
        if (s.down)
            keys.KeyDown(s.key);
        else
            keys.KeyUp(s.key);
        SCOPED_TRACE(std::string(s.down ? "down " : "up ") + s.key);
        EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), s.look);
        EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), s.walk);
    }
    // Focus lost with a turn key held: the view stops turning.
    keys.KeyDown("Q");
    // No KeyUp follows, so ReleaseAll alone has to clear the turn.
    keys.ReleaseAll();
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

}  // namespace
