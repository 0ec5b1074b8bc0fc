/*
 * Keeps one button of the topmost panel focused for play by keys. Buttons() rebuilds the candidate
 * list from what is on screen at each call, and Focused() checks the remembered button against it,
 * picking a default when it has gone. MoveFocus and Activate both go through Focused(), so they do
 * not act on a button that has since been covered or disabled. keysInUse_ affects only Shown(),
 * which decides whether a ring is drawn.
 */
#include "engine/input/MenuFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/OnScreenControls.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIHitTest.h"
#include "engine/ui/UIService.h"
#include "engine/view/KeyboardShortcut.h"
#include "engine/view/VirtualKey.h"

namespace bw {
namespace {

glm::vec2 Centre(const UIButton* b) {
    return RectTransform::ScreenRectOf(b->gameObject()).center();
}

const KeyboardShortcut* ShortcutOf(const UIButton* b) {
    auto* k = b->GetComponent<KeyboardShortcut>();
    return k && k->isActiveAndEnabled() ? k : nullptr;
}

// Held controls of the game (run, jump, brake) are played, not focused.
bool IsGameControl(const UIButton* b) {
    if (b->GetComponent<VirtualKey>()) return true;
    const KeyboardShortcut* k = ShortcutOf(b);
    return k && k->hold;
}

bool IsRootCanvas(const SceneObject* o) {
    auto* c = o ? o->GetComponent<Canvas>() : nullptr;
    return c && c->isRootCanvas();
}

// The panel a button belongs to: the child of its root canvas that holds it; buttons placed
// straight on the canvas are one group, the canvas's own.
SceneObject* PanelOf(SceneObject* button) {
    SceneObject* parent = button->parent();
    if (!parent || IsRootCanvas(parent)) return parent;
    // With a button in a row in a panel on the canvas, the climb starts at the row and returns the
    // panel.
    for (SceneObject* up = parent; up; up = up->parent())
        if (IsRootCanvas(up->parent())) return up;
    return parent;
}

}  // namespace

MenuFocus::MenuFocus(Engine& engine) : engine_(engine) {}

bool MenuFocus::Active() {
    return !engine_.Service<OnScreenControls>().StickReachable();
}

std::vector<UIButton*> MenuFocus::Buttons() {
    std::vector<UIButton*> visible;
    for (UIButton* b : UIHitTest::ButtonsInDrawOrder()) {
        if (!b->IsInteractable() || IsGameControl(b)) continue;
        if (UIHitTest::ButtonAt(Centre(b)) != b) continue;  // covered
        visible.push_back(b);
    }
    if (visible.empty()) return {};
    // The list is in draw order, so its last button is the one drawn on top.
    SceneObject* top = PanelOf(visible.back()->gameObject());
    std::vector<UIButton*> out;
    for (UIButton* b : visible)
        if (PanelOf(b->gameObject()) == top) out.push_back(b);
    // Reading order: rows from the top, then left to right.
    std::stable_sort(out.begin(), out.end(), [](const UIButton* a, const UIButton* b) {
        glm::vec2 pa = Centre(a), pb = Centre(b);
        // Fixed bands 24 high keep the ordering consistent, where a tolerance between pairs would
        // not be transitive. Centres at y 25 and 47 share row 1; y 50 is in row 2.
        int ra = static_cast<int>(std::floor(pa.y / 24.0f)),
            rb = static_cast<int>(std::floor(pb.y / 24.0f));
        return ra != rb ? ra < rb : pa.x < pb.x;
    });
    return out;
}

// Two passes, so an Enter button wins wherever it stands in the order. Null when every button is
// an Escape one, or there are none.
UIButton* MenuFocus::DefaultOf(const std::vector<UIButton*>& buttons) const {
    for (UIButton* b : buttons)
        if (const KeyboardShortcut* k = ShortcutOf(b); k && k->key == "Enter") return b;
    for (UIButton* b : buttons)
        if (const KeyboardShortcut* k = ShortcutOf(b); !k || k->key != "Escape") return b;
    return nullptr;
}

UIButton* MenuFocus::Focused() {
    if (!Active()) return nullptr;
    std::vector<UIButton*> buttons = Buttons();
    UIButton* f = focused_.get();
    if (!f || std::find(buttons.begin(), buttons.end(), f) == buttons.end()) {
        f = DefaultOf(buttons);
        focused_ = f;
    }
    return f;
}

void MenuFocus::MoveFocus(Move move) {
    keysInUse_ = true;
    if (!Active()) return;
    std::vector<UIButton*> buttons = Buttons();
    if (buttons.empty()) return;
    UIButton* from = Focused();
    // Happens when only Escape buttons are left: the first move just lands on one, whatever its
    // direction.
    if (!from) {
        focused_ = buttons.front();
        return;
    }
    auto at = std::find(buttons.begin(), buttons.end(), from) - buttons.begin();
    const auto n = static_cast<std::ptrdiff_t>(buttons.size());
    if (move == Move::Next) {
        focused_ = buttons[static_cast<size_t>((at + 1) % n)];
        return;
    }
    if (move == Move::Previous) {
        // Adding n keeps the remainder from going negative: from 0 of 3, (0 + 3 - 1) % 3 = 2, the
        // last.
        focused_ = buttons[static_cast<size_t>((at + n - 1) % n)];
        return;
    }
    // The nearest button that way, straight lines preferred (screen y grows downwards).
    glm::vec2 dir = move == Move::Up     ? glm::vec2(0, -1)
                    : move == Move::Down ? glm::vec2(0, 1)
                    : move == Move::Left ? glm::vec2(-1, 0)
                                         : glm::vec2(1, 0);
    glm::vec2 c = Centre(from);
    UIButton* best = nullptr;
    float bestScore = 0.0f;
    for (UIButton* b : buttons) {
        glm::vec2 v = Centre(b) - c;
        float along = glm::dot(v, dir);
        if (b == from || along <= 1.0f) continue;
        // Sideways distance costs double. Going right, a button 100 straight ahead scores 100 and
        // beats one 60 ahead and 30 aside, at 60 + 2 * 30 = 120.
        float score = along + 2.0f * std::fabs(v.x * dir.y - v.y * dir.x);
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    // No wrapping here: with nothing that way the focus stays.
    if (best) focused_ = best;
}

bool MenuFocus::Activate() {
    keysInUse_ = true;
    UIButton* f = Focused();
    return f && engine_.Service<UIService>().Tap(*f);
}

UIButton* MenuFocus::Shown() {
    return keysInUse_ ? Focused() : nullptr;
}

}  // namespace bw
