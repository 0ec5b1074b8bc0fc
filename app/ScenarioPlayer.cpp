/*
 * Each Tick first ends the holds and key presses that are due, then runs the steps whose time has
 * come. Run acts on a step at once, through input axes, emulated keys, button calls or application
 * notifications. Holds, drags and timed keys also queue their own end in releases_, which a later
 * Tick works off. FindButton turns a target string into a button or fills `why`, and Fail logs
 * such reasons without stopping playback.
 */
#include "app/ScenarioPlayer.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIHitTest.h"
#include "engine/ui/UIService.h"

namespace {

// The function-local static is built on first use, so a handler can be set before any player
// exists, and all players share it.
ScenarioPlayer::WalkTo& WalkToHandler() {
    static ScenarioPlayer::WalkTo handler;
    return handler;
}

// Every live component registered under `typeName`, in scene order.
std::vector<bw::Component*> ComponentsNamed(const std::string& typeName) {
    std::vector<bw::Component*> out;
    bw::Engine& e = bw::Engine::Current();
    std::vector<bw::SceneObject*> stack;
    // Roots, like children below, are pushed in reverse because the stack pops the last one first.
    auto push = [&](const bw::Scene& s) {
        for (auto it = s.roots().rbegin(); it != s.roots().rend(); ++it)
            stack.push_back(it->get());
    };
    push(e.persistentScene());
    // Pushed last and so popped first: matches in the active scene come before those in the
    // persistent one.
    if (e.activeScene()) push(*e.activeScene());
    while (!stack.empty()) {
        bw::SceneObject* o = stack.back();
        stack.pop_back();
        // Skips the whole subtree too, as the children are never pushed.
        if (o->destroyed()) continue;
        for (const auto& c : o->components())
            if (c->alive() && c->typeName() == typeName) out.push_back(c.get());
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
            stack.push_back(it->get());
    }
    return out;
}

}  // namespace

ScenarioPlayer::ScenarioPlayer(Scenario scenario) : scenario_(std::move(scenario)) {}

void ScenarioPlayer::SetWalkToHandler(WalkTo handler) {
    WalkToHandler() = std::move(handler);
}

bw::UIButton* ScenarioPlayer::FindButton(const std::string& target, const nlohmann::json* arg,
                                         std::string& why, unsigned lists) {
    if (target.empty()) {
        why = "empty target";
        return nullptr;
    }
    if (target[0] == '/') {
        bw::SceneObject* o = bw::FindObject(target);
        if (!o) {
            why = "no object " + target;
            return nullptr;
        }
        auto* b = o->GetComponent<bw::UIButton>();
        if (!b) why = target + " has no button";
        return b;
    }
    auto dot = target.find('.');
    if (dot == std::string::npos) {
        why = "'" + target + "' is neither a path nor Type.member";
        return nullptr;
    }
    // Splits at the first dot, so "A.b.c" gives type "A" and member "b.c".
    std::string type = target.substr(0, dot), member = target.substr(dot + 1);
    const bw::TypeInfo* info = bw::ComponentRegistry::Get().Find(type);
    if (!info) {
        why = "no component type " + type;
        return nullptr;
    }
    // Methods win over fields: a name that is both never falls through to the field lookup, even
    // when no button is bound to it.
    if (info->FindMethod(member)) {
        auto buttons = bw::UIHitTest::FindButtonsByCall(target, arg, lists);
        for (auto* b : buttons)
            if (b->IsInteractable()) return b;
        why = buttons.empty() ? "no active button is bound to " + target
                              : "every button bound to " + target + " is disabled";
        return nullptr;
    }
    if (const bw::FieldInfo* f = info->FindField(member); f && f->objectOf) {
        // Takes the first component whose field leads to an object with a button; unlike the
        // method branch, it doesn't ask whether that button is interactable.
        for (bw::Component* c : ComponentsNamed(type)) {
            bw::SceneObject* o = f->objectOf(*c);
            if (!o) continue;
            if (auto* b = o->GetComponent<bw::UIButton>()) return b;
        }
        why = target + " refers to no button";
        return nullptr;
    }
    why = type + " has no method or reference field '" + member + "'";
    return nullptr;
}

void ScenarioPlayer::Fail(const ScenarioStep& step, const std::string& why) {
    bw::Log::Error("scenario step " + std::to_string(step.line) + " at " + std::to_string(step.at) +
                   "s: " + bw::Printable(why));
}

void ScenarioPlayer::Tick() {
    bw::Engine& e = bw::Engine::Current();
    const double now = e.unscaledTime();
    auto& input = e.Service<bw::InputService>();
    for (auto it = releases_.begin(); it != releases_.end();) {
        // The tolerance absorbs rounding: a release at 0.1 + 0.2 = 0.30000000000000004 still fires
        // on a frame at 0.3.
        if (now + 1e-9 >= it->at) {
            // An empty key marks the entry as an axis release.
            if (!it->key.empty())
                keys_.KeyUp(it->key);
            else
                input.SetAxis(it->axis, 0.0f, bw::InputService::kScript);
            it = releases_.erase(it);
        } else {
            ++it;
        }
    }
    // A slow frame catches up in list order: with steps at 1.0 and 1.2, a frame at 1.5 runs both.
    // A step not yet due holds back those listed after it.
    while (next_ < scenario_.steps.size() && now + 1e-9 >= scenario_.steps[next_].at)
        Run(scenario_.steps[next_++]);
}

void ScenarioPlayer::Run(const ScenarioStep& step) {
    bw::Engine& e = bw::Engine::Current();
    auto& input = e.Service<bw::InputService>();
    std::string why;
    switch (step.kind) {
        case ScenarioStep::Kind::Tap: {
            bw::UIButton* b =
                FindButton(step.target, step.arg.is_null() ? nullptr : &step.arg, why);
            if (!b) return Fail(step, "tap " + step.target + ": " + why);
            if (!e.Service<bw::UIService>().Tap(*b))
                Fail(step, "tap " + step.target + ": the button can't be used now");
            return;
        }
        case ScenarioStep::Kind::TapLabel: {
            for (auto* b : bw::UIHitTest::FindButtonsByLabel(step.target))
                if (b->IsInteractable()) {
                    e.Service<bw::UIService>().Tap(*b);
                    return;
                }
            return Fail(step, "tap_label: no usable button shows \"" + step.target + "\"");
        }
        case ScenarioStep::Kind::Press:
        case ScenarioStep::Kind::Release: {
            bool press = step.kind == ScenarioStep::Kind::Press;
            // Looks among the bindings for the matching half of the touch, since a button may bind
            // different calls to down and up.
            unsigned lists = press ? bw::UIButton::kPointerDown : bw::UIButton::kPointerUp;
            bw::UIButton* b = FindButton(step.target, nullptr, why, lists);
            if (!b) return Fail(step, (press ? "press " : "release ") + step.target + ": " + why);
            if (press)
                b->PointerDown();
            else
                b->PointerUp();
            return;
        }
        case ScenarioStep::Kind::Hold:
        case ScenarioStep::Kind::Drag:
            for (const auto& entry : step.axes) {
                const auto& axis = entry.first;
                input.SetAxis(axis, entry.second, bw::InputService::kScript);
                // Drops the earlier release of this axis, or it would cut the new hold short:
                // holds at 1 for 2 s and at 2 for 3 s leave only the release at 5.
                std::erase_if(releases_, [&](const Release& r) { return r.axis == axis; });
                // Counted from the scheduled time, so a late frame doesn't push the end back.
                releases_.push_back({step.at + step.duration, axis, ""});
            }
            return;
        case ScenarioStep::Kind::Key:
            keys_.KeyDown(step.target);
            if (step.duration > 0)
                releases_.push_back({step.at + step.duration, "", step.target});
            else
                keys_.KeyUp(step.target);
            return;
        case ScenarioStep::Kind::App:
            // Any target other than "background" reports a resume.
            bw::Application::NotifyPause(step.target == "background");
            return;
        case ScenarioStep::Kind::WalkTo:
            // Calling an empty std::function would throw, so this is checked first.
            if (!WalkToHandler())
                return Fail(step, "walk_to " + step.target + ": nothing to steer");
            // Later steps keep to their own times; the player doesn't track the walk once the
            // handler returns.
            if (!WalkToHandler()(step.target, why))
                Fail(step, "walk_to " + step.target + ": " + why);
            return;
        case ScenarioStep::Kind::Quit:
            e.RequestQuit();
            return;
    }
}
