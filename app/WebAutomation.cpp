// Where things are on the page's screen, for the browser tests that play by touch: they ask the
// page where a button, the joystick or a world object is, and then touch the screen there.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ScenarioPlayer.h"
#include "app/WindowAdOverlay.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/nav/NavMesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/view/Camera.h"
#include "engine/view/VirtualJoystick.h"

namespace {

// A world point in screen pixels (y down); false when it is behind the camera.
bool OnScreen(const glm::vec3& world, float* out) {
    bw::Camera* cam = bw::Camera::main();
    if (!cam) return false;
    glm::vec3 s = cam->WorldToScreenPoint(world);
    out[0] = s.x;
    out[1] = static_cast<float>(bw::Screen::height()) - s.y;
    out[2] = s.z;
    return s.z > 0.0f;
}

}  // namespace

// `target`: a tap target of the scenario files ("Type.Method", "/path" of a UI object),
// "joystick", "ad-close", "camera" (its ground directions), or "world:/path" for a scene object.
// `out` gets x, y, width, height in screen pixels (top left, y down); for the joystick its centre
// and travel radius, for a world object its point on screen and its distance. Returns 0 when it is
// not there.
extern "C" EMSCRIPTEN_KEEPALIVE int bw_web_locate(const char* target, const char* argJson,
                                                  float* out) {
    try {
        std::string t = target ? target : "";
        nlohmann::json arg;
        if (argJson && *argJson) arg = nlohmann::json::parse(argJson, nullptr, false);
        bw::Engine& engine = bw::Engine::Current();
        if (t == "ad-close") {
            // The close button of a full-screen ad, while one is up.
            if (!WindowAdOverlay::Modal()) return 0;
            glm::vec2 screen(static_cast<float>(bw::Screen::width()),
                             static_cast<float>(bw::Screen::height()));
            WindowAdOverlay::Box box = WindowAdOverlay::CloseButton(screen);
            out[0] = box.min.x;
            out[1] = box.min.y;
            out[2] = box.max.x - box.min.x;
            out[3] = box.max.y - box.min.y;
            return 1;
        }
        if (t == "camera") {
            // Which way the camera looks over the ground: forward (x, z) and right (x, z).
            bw::Camera* cam = bw::Camera::main();
            if (!cam) return 0;
            glm::vec3 f = cam->transform().forward(), r = cam->transform().right();
            out[0] = f.x;
            out[1] = f.z;
            out[2] = r.x;
            out[3] = r.z;
            return 1;
        }
        if (t == "joystick") {
            auto* stick = engine.FindObjectOfType<bw::VirtualJoystick>();
            if (!stick) return 0;
            glm::vec2 c = stick->ScreenCenter();
            out[0] = c.x;
            out[1] = c.y;
            out[2] = stick->ScreenRadius();
            return 1;
        }
        if (t.rfind("world:", 0) == 0) {
            bw::SceneObject* o = engine.Find(t.substr(6));
            return o && o->activeInHierarchy() && OnScreen(o->transform().position(), out) ? 1 : 0;
        }
        std::string why;
        bw::UIButton* b = ScenarioPlayer::FindButton(
            t, arg.is_null() || arg.is_discarded() ? nullptr : &arg, why);
        bw::SceneObject* o = b ? b->gameObject() : engine.Find(t);
        if (!o || !o->activeInHierarchy()) return 0;
        bw::UIRect r = bw::RectTransform::ScreenRectOf(o);
        out[0] = r.x;
        out[1] = r.y;
        out[2] = r.width;
        out[3] = r.height;
        return 1;
    } catch (...) {
        return 0;
    }
}

// The corners of the walk from one scene object to another into `out`, six floats each: on
// screen (x, y, distance) and in the world (x, y, z); returns how many (0: no walk).
extern "C" EMSCRIPTEN_KEEPALIVE int bw_web_walk(const char* from, const char* to, float* out,
                                                int max) {
    try {
        bw::Engine& engine = bw::Engine::Current();
        bw::SceneObject* a = engine.Find(from ? from : "");
        bw::SceneObject* b = engine.Find(to ? to : "");
        if (!a || !b) return 0;
        std::vector<glm::vec3> corners;
        if (!engine.Service<bw::NavMesh>().CalculatePath(a->transform().position(),
                                                         b->transform().position(), corners))
            return 0;
        int n = 0;
        for (const auto& c : corners) {
            if (n >= max) break;
            OnScreen(c, out + n * 6);
            out[n * 6 + 3] = c.x;
            out[n * 6 + 4] = c.y;
            out[n * 6 + 5] = c.z;
            ++n;
        }
        return n;
    } catch (...) {
        return 0;
    }
}
#endif
