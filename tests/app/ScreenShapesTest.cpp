// Other screens than the 16:9 one the layouts are drawn for: a 4:3 monitor, a 16:10 laptop and
// a 21:9 ultrawide, as F11 gives them. Every control and text of every screen and panel must
// stay whole on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"

namespace {

std::vector<std::string> OffScreen(bw::Engine& engine, glm::vec2 screen) {
    std::vector<std::string> out;
    auto check = [&](bw::SceneObject* o) {
        bw::UIRect r = bw::RectTransform::ScreenRectOf(o);
        if (r.width <= 0 || r.height <= 0) return;
        if (r.x < -1 || r.y < -1 || r.xMax() > screen.x + 1 || r.yMax() > screen.y + 1)
            out.push_back(o->path());
    };
    for (auto* b : engine.FindObjectsOfType<bw::UIButton>())
        check(b->gameObject());
    for (auto* s : engine.FindObjectsOfType<bw::UISlider>())
        check(s->gameObject());
    for (auto* t : engine.FindObjectsOfType<bw::UIText>())
        if (!t->text().empty()) check(t->gameObject());
    return out;
}

TEST(ScreenShapes, EveryControlOfEveryScreenStaysWholeOnScreen) {
    bw::Log::SetEcho(false);
    const glm::ivec2 sizes[] = {{1024, 768}, {1440, 900}, {2560, 1080}, {1280, 720}};
    for (glm::ivec2 size : sizes) {
        for (const char* scene :
             {"MainMenu", "ModeSelection", "TeacherSelection", "LevelSelection", "Gameplay"}) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(size.x) + "x" +
                         std::to_string(size.y));
            bw::Engine engine;
            bw::SceneLoader::Install(engine);
            ASSERT_TRUE(bw::Screen::SetResolution(size.x, size.y));
            std::string error;
            ASSERT_TRUE(engine.LoadSceneNow(scene, &error)) << error;
            // Every panel open at once: each must fit, whichever one the player opens.
            for (bw::Canvas* c : engine.FindObjectsOfType<bw::Canvas>())
                if (c->isRootCanvas())
                    for (const auto& child : c->gameObject()->children())
                        child->SetActive(true);
            EXPECT_EQ(OffScreen(engine, glm::vec2(size)), std::vector<std::string>{});
        }
    }
}

}  // namespace
