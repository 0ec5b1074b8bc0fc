/*
 * Binds each pointer to one target at its press and sends later moves and the release to that same
 * target, wherever the pointer has gone since. Down() picks the target and stores a route, Move()
 * and Up() look it up, and pointers without a route are ignored. Stick, look area and UI are told
 * at once, while mouse dragging is summed up and turned into look axes in BeginFrame().
 */
#include "engine/input/PointerRouter.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputService.h"
#include "engine/input/MenuFocus.h"
#include "engine/ui/UIHitTest.h"
#include "engine/ui/UIService.h"
#include "engine/view/TouchLookArea.h"
#include "engine/view/VirtualJoystick.h"

namespace bw {

void PointerRouter::Down(int pointer, glm::vec2 point) {
    // A second press without a release ends the old route first, or its stick or button would stay
    // held when the route is overwritten.
    if (routes_.count(pointer)) Up(pointer, point);
    // A player who points needs no focus ring.
    if (Engine::HasCurrent()) Engine::Current().Service<MenuFocus>().SetKeysInUse(false);
    Route r;
    r.last = point;
    if (overlay_ && overlay_(point)) {
        r.target = Target::Overlay;
        routes_[pointer] = r;
        return;
    }
    UIHit hit = UIHitTest::Pick(point);
    if (hit.button || hit.slider) {
        Engine::Current().Service<UIService>().PointerDown(point, pointer);
        r.target = Target::UI;
    } else if (hit.target) {
        auto* stick = hit.target->GetComponentInParent<VirtualJoystick>();
        auto* area = hit.target->GetComponentInParent<TouchLookArea>();
        // A stick wins over a look area when the hit object sits under both. Disabled ones are
        // passed over.
        if (stick && stick->isActiveAndEnabled()) {
            r.target = Target::Joystick;
            r.stick = stick;
            stick->Press(point);
        } else if (area && area->isActiveAndEnabled()) {
            r.target = Target::Look;
            r.area = area;
            area->Press(point);
        } else {
            // A panel or picture with nothing to press: it swallows the pointer.
            r.target = Target::None;
        }
    } else if (pointer == kMouse) {
        // A finger that hits nothing keeps the default None but is still stored.
        r.target = Target::MouseLook;
    }
    routes_[pointer] = r;
}

void PointerRouter::Move(int pointer, glm::vec2 point) {
    auto it = routes_.find(pointer);
    if (it == routes_.end()) return;
    Route& r = it->second;
    switch (r.target) {
        case Target::UI:
            Engine::Current().Service<UIService>().PointerMove(point, pointer);
            break;
        case Target::Joystick:
            if (auto* s = r.stick.get()) s->Drag(point);
            break;
        case Target::Look:
            if (auto* a = r.area.get()) a->Drag(point);
            break;
        case Target::MouseLook:
            // Several moves can arrive within one frame, so they add up here until BeginFrame()
            // spends them.
            mouseMoved_ += point - r.last;
            break;
        case Target::None:
        case Target::Overlay:
            break;
    }
    r.last = point;
}

void PointerRouter::Up(int pointer, glm::vec2 point) {
    auto it = routes_.find(pointer);
    if (it == routes_.end()) return;
    // Copied because erasing the entry destroys the route it holds.
    Route r = it->second;
    routes_.erase(it);
    switch (r.target) {
        case Target::UI:
            Engine::Current().Service<UIService>().PointerUp(point, pointer);
            break;
        case Target::Joystick:
            if (auto* s = r.stick.get()) s->Release();
            break;
        case Target::Look:
            if (auto* a = r.area.get()) a->Release();
            break;
        case Target::MouseLook:
            mouseMoved_ += point - r.last;
            break;
        case Target::None:
        case Target::Overlay:
            break;
    }
}

void PointerRouter::CancelAll() {
    for (auto& [id, r] : routes_) {
        // At most one of the two references is set, and it may have gone null since the press.
        if (auto* s = r.stick.get()) s->Release();
        if (auto* a = r.area.get()) a->Release();
    }
    routes_.clear();
    mouseMoved_ = {0.0f, 0.0f};
    if (Engine::HasCurrent()) Engine::Current().Service<UIService>().CancelPointers();
    SetMouseLook({0.0f, 0.0f});
}

PointerRouter::Target PointerRouter::TargetOf(int pointer) const {
    auto it = routes_.find(pointer);
    return it == routes_.end() ? Target::None : it->second.target;
}

void PointerRouter::SetMouseLook(glm::vec2 axes) {
    if (!Engine::HasCurrent()) return;
    auto& input = Engine::Current().Service<InputService>();
    input.SetAxis("Mouse X", axes.x, kMouseLookSource);
    input.SetAxis("Mouse Y", axes.y, kMouseLookSource);
    // Remembers that a nonzero value is standing, so BeginFrame() knows it must still be cleared.
    mouseLookWasSet_ = axes != glm::vec2(0.0f);
}

void PointerRouter::BeginFrame() {
    for (auto& [id, r] : routes_)
        if (r.target == Target::Look)
            if (auto* a = r.area.get()) a->Apply();
    // The axes hold their value until set again, so one zero has to follow a drag. Moving 10
    // pixels in one frame and none in the next sends a value, then zero, and after that nothing.
    if (mouseMoved_ != glm::vec2(0.0f) || mouseLookWasSet_) {
        SetMouseLook(
            TouchLookArea::AxesFor(mouseMoved_, UIService::ScreenSize().y, kMouseLookSensitivity));
        mouseMoved_ = {0.0f, 0.0f};
    }
}

}  // namespace bw
