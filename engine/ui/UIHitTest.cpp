/*
 * Answers what lies under a screen point and which buttons match a call or a label, by walking the
 * objects below the root canvases in drawing order. Searches gather their matches bottom first and
 * turn the list round where the topmost must come first. Pick goes on from the topmost target up
 * through its parents to find the control that takes the press. Everything works on
 * Engine::Current(), and the results are raw pointers that keep nothing alive.
 */
#include "engine/ui/UIHitTest.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/FoundObjects.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"

namespace bw {
namespace {

// `includeInactive` lifts only the active and enabled test; a destroyed component is refused
// either way.
bool Usable(const Component* c, bool includeInactive) {
    return !c->engineState().destroyed && (includeInactive || c->isActiveAndEnabled());
}

template <class T>
T* EnabledComponent(const SceneObject* o) {
    for (const auto& c : o->components())
        if (auto* t = ComponentCast<T>(c.get()); t && Usable(t, false)) return t;
    return nullptr;
}

// Parents before children, earlier siblings before later ones: the drawing order.
template <class Visit>
void Walk(SceneObject* o, bool includeInactive, Visit& visit) {
    if (o->destroyed() || !o->alive()) return;
    // An inactive object ends the branch, so its children are not visited either.
    if (!includeInactive && !o->activeInHierarchy()) return;
    visit(o);
    for (const auto& ch : o->children())
        Walk(ch.get(), includeInactive, visit);
}

// The engine's canvases, kept between frames: every press and every hidden-control check walks
// them, and a walk of the whole scene for them each time was most of a press.
struct Canvases : EngineService {
    explicit Canvases(Engine&) {}
    FoundObjects<Canvas> found;
};

template <class Visit>
void WalkCanvases(bool includeInactive, Visit&& visit) {
    Engine& engine = Engine::Current();
    std::vector<Canvas*> canvases;
    for (const Ref<Canvas>& ref : engine.Service<Canvases>().found.Of(engine))
        if (Canvas* c = ref.get(); c && c->isRootCanvas() && Usable(c, includeInactive))
            canvases.push_back(c);
    // Stable, so canvases of equal order keep the order they were found in: orders 5, 0, 5 become
    // 0, 5, 5 with the two fives not swapped.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : canvases)
        Walk(c->gameObject(), includeInactive, visit);
}

// A graphic with raycastTarget off does not rule the object out; the scan goes on, and an enabled
// button or slider beside it still makes the object a target.
bool IsRaycastTarget(const SceneObject* o) {
    if (!o->GetComponent<RectTransform>() && !o->GetComponent<Canvas>()) return false;
    for (const auto& c : o->components()) {
        if (!Usable(c.get(), false)) continue;
        if (auto* g = ComponentCast<UIGraphic>(c.get())) {
            if (g->raycastTarget) return true;
        } else if (ComponentCast<UIButton>(c.get()) || ComponentCast<UISlider>(c.get())) {
            return true;
        }
    }
    return false;
}

// Keeps the topmost appearance of each entry: draw order A, B, C, A gives A, C, B.
template <class T>
std::vector<T*> TopmostFirstUnique(std::vector<T*> drawOrder) {
    std::vector<T*> out;
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it)
        if (std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
    return out;
}

}  // namespace

std::vector<Canvas*> UIHitTest::CanvasesInOrder() {
    std::vector<Canvas*> out;
    WalkCanvases(false, [&](SceneObject* o) {
        if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) out.push_back(c);
    });
    return out;
}

namespace {

// Raycast targets under the point, topmost first; `first` stops at the topmost one.
std::vector<SceneObject*> Under(glm::vec2 point, bool first) {
    std::vector<SceneObject*> targets;
    WalkCanvases(false, [&](SceneObject* o) {
        if (IsRaycastTarget(o)) targets.push_back(o);
    });
    std::vector<SceneObject*> out;
    RectTransform::MeasureScope measuring;
    // Goes from the top down, so with `first` set no rectangle below the topmost hit is computed.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (RectTransform::ScreenRectOf(*it).Contains(point)) {
            out.push_back(*it);
            if (first) break;
        }
    return out;
}

}  // namespace

std::vector<SceneObject*> UIHitTest::TargetsAt(glm::vec2 point) {
    return Under(point, false);
}

UIHit UIHitTest::Pick(glm::vec2 point) {
    UIHit hit;
    auto targets = Under(point, true);
    if (targets.empty()) return hit;
    hit.target = targets.front();
    // The press goes to the nearest control at or above what it landed on.
    for (SceneObject* o = hit.target; o; o = o->parent()) {
        // A button with interactable off ends the climb with no control set, so the press does not
        // pass to a parent. A disabled one is not returned here, and the climb goes on past it.
        if (auto* b = EnabledComponent<UIButton>(o)) {
            if (b->IsInteractable()) hit.button = b;
            break;
        }
        if (auto* s = EnabledComponent<UISlider>(o)) {
            if (s->IsInteractable()) hit.slider = s;
            break;
        }
        // Tested after the controls, so a button or slider on the root canvas object itself still
        // counts.
        if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return hit;
}

UIButton* UIHitTest::ButtonAt(glm::vec2 point) {
    return Pick(point).button;
}

std::vector<UIButton*> UIHitTest::ButtonsInDrawOrder() {
    std::vector<UIButton*> out;
    WalkCanvases(false, [&](SceneObject* o) {
        for (auto* b : o->GetComponents<UIButton>())
            if (Usable(b, false)) out.push_back(b);
    });
    return out;
}

std::vector<UIButton*> UIHitTest::FindButtonsByCall(const std::string& call, const Json* arg,
                                                    unsigned lists, bool includeInactive) {
    std::vector<UIButton*> found;
    WalkCanvases(includeInactive, [&](SceneObject* o) {
        for (auto* b : o->GetComponents<UIButton>())
            if (Usable(b, includeInactive) && b->HasBinding(call, arg, lists)) found.push_back(b);
    });
    return TopmostFirstUnique(std::move(found));
}

std::vector<UIButton*> UIHitTest::FindButtonsByLabel(const std::string& label,
                                                     bool includeInactive) {
    std::vector<UIButton*> found;
    WalkCanvases(includeInactive, [&](SceneObject* o) {
        for (auto* t : o->GetComponents<UIText>()) {
            if (!Usable(t, includeInactive) || t->text() != label) continue;
            // Climbs from the text's own object to the nearest usable button, not going above the
            // root canvas. Two matching texts under one button add it twice, which the final pass
            // reduces to one.
            for (SceneObject* up = o; up; up = up->parent()) {
                auto* b = up->GetComponent<UIButton>();
                if (b && Usable(b, includeInactive)) {
                    found.push_back(b);
                    break;
                }
                if (auto* c = up->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
            }
        }
    });
    return TopmostFirstUnique(std::move(found));
}

}  // namespace bw
