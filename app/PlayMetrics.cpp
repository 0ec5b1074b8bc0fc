/*
 * Installs a render-phase hook that adds three checks to running totals on each frame: teacher out
 * of sight, live controls under ad rectangles, and ad rectangles over each other. The hook writes
 * into the shared Figures; State holds only its working data, the current blocked run and the
 * object lookups. The checks are static and take their input from the current scene, so they can
 * also be called without an instance. Lines turns the totals into text, which Print and Log send
 * to a stream or the log.
 */
#include "app/PlayMetrics.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/FoundObjects.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICovers.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "engine/view/Camera.h"
#include "world/TPPController.h"

namespace {

// Where a player looks for the teacher: her chest, not her feet or the top of her head.
constexpr float kChestHeight = 1.2f;
// Caps the list of names only; the overlap counts go on growing past it.
constexpr size_t kNamesKept = 8;

// The root counts as within itself, and a null object is within nothing.
bool Within(const bw::SceneObject* o, const bw::SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Starts from the default raycast mask and clears one bit per named layer: a layer numbered 5
// removes the value 32. A name that isn't defined gives a negative number and is skipped, since
// shifting by it would be undefined.
int SolidLayers() {
    int mask = bw::LayerMask::kDefaultRaycastLayers;
    for (const char* name : {"Player", "UI"})
        if (int l = bw::LayerMask::NameToLayer(name); l >= 0) mask &= ~(1 << l);
    return mask;
}

}  // namespace

struct PlayMetrics::State {
    // Seconds of the blocked stretch still going on; it returns to zero as soon as a frame isn't
    // blocked.
    double blockedRun = 0.0;
    // The controls that can be under an ad.
    bw::FoundObjects<bw::UIButton> buttons;
    bw::FoundObjects<bw::UISlider> sliders;
    bw::FoundObjects<bw::UIText> texts;

    // Drops references whose object is gone. The plain pointers are meant for the current frame
    // and must not be kept.
    template <class T>
    static std::vector<T*> Alive(const std::vector<bw::Ref<T>>& refs) {
        std::vector<T*> out;
        for (const auto& r : refs)
            if (T* t = r.get()) out.push_back(t);
        return out;
    }
};

PlayMetrics::PlayMetrics(bw::Engine& engine)
    : figures_(std::make_shared<Figures>()), state_(std::make_shared<State>()) {
    // The hook holds the figures, not this object, so it is harmless if it outlives it.
    std::shared_ptr<Figures> f = figures_;
    std::shared_ptr<State> s = state_;
    bw::Engine* e = &engine;
    engine.AddHook(bw::Phase::Render, [f, s, e] {
        TPPController* t = TPPController::Instance.get();
        bw::Camera* main = bw::Camera::main();
        // A frame counts only when the main camera is the teacher's own. Under another camera the
        // share's divisor stays as it was, so such frames don't dilute the percentage.
        if (t && main && t->gameObject()->activeInHierarchy() &&
            main->gameObject() == t->cam.get()) {
            ++f->gameplayFrames;
            if (TeacherHidden()) {
                ++f->blockedFrames;
                // Three blocked frames of 0.02 s bring the run to 0.06; the next clear frame
                // zeroes it, while longestBlocked keeps 0.06.
                s->blockedRun += e->unscaledDeltaTime();
                f->longestBlocked = std::max(f->longestBlocked, s->blockedRun);
            } else {
                s->blockedRun = 0.0;
            }
        } else {
            // Leaving the walking camera also ends the run, so two stretches on either side of a
            // cut aren't joined into one.
            s->blockedRun = 0.0;
        }
        std::vector<std::string> under =
            ControlsUnderAds(State::Alive(s->buttons.Of(*e)), State::Alive(s->sliders.Of(*e)),
                             State::Alive(s->texts.Of(*e)));
        if (!under.empty()) {
            ++f->overlapFrames;
            // Sums controls over frames: two controls covered for ten frames add 20 here but 10 to
            // overlapFrames.
            f->overlaps += static_cast<int>(under.size());
            for (const auto& name : under)
                if (f->overlapped.size() < kNamesKept &&
                    std::find(f->overlapped.begin(), f->overlapped.end(), name) ==
                        f->overlapped.end())
                    f->overlapped.push_back(name);
        }
        if (AdViewsStacked()) ++f->stackedFrames;
    });
}

// Without a teacher or a main camera the answer is false, and a line that meets nothing also means
// she is in view. Triggers are ignored, as they don't block sight.
bool PlayMetrics::TeacherHidden() {
    TPPController* t = TPPController::Instance.get();
    bw::Camera* main = bw::Camera::main();
    if (!t || !main) return false;
    const glm::vec3 eye = main->transform().position();
    const glm::vec3 chest = t->transform().position() + glm::vec3(0.0f, kChestHeight, 0.0f);
    bw::RaycastHit hit;
    if (!bw::Physics::Linecast(eye, chest, hit, SolidLayers(), bw::QueryTriggerInteraction::Ignore))
        return false;
    // Her own body (or what she carries) is the first thing met: nothing stands in front.
    bw::Collider* c = hit.collider.get();
    // A hit whose collider reference is empty counts as hidden.
    return !(c && Within(c->gameObject(), t->gameObject()));
}

std::vector<std::string> PlayMetrics::ControlsUnderAds() {
    if (!bw::Engine::HasCurrent()) return {};
    bw::Engine& engine = bw::Engine::Current();
    return ControlsUnderAds(engine.FindObjectsOfType<bw::UIButton>(),
                            engine.FindObjectsOfType<bw::UISlider>(),
                            engine.FindObjectsOfType<bw::UIText>());
}

// The result lists buttons, then sliders, then texts. A button and a text on a child object are
// checked separately, so one covered button can add two entries.
std::vector<std::string> PlayMetrics::ControlsUnderAds(const std::vector<bw::UIButton*>& buttons,
                                                       const std::vector<bw::UISlider*>& sliders,
                                                       const std::vector<bw::UIText*>& texts) {
    std::vector<std::string> out;
    const std::vector<bw::UIRect> ads = bw::UICovers::Now();
    if (ads.empty()) return out;
    bw::RectTransform::MeasureScope measuring;
    auto check = [&](bw::SceneObject* o) {
        bw::UIRect r = bw::RectTransform::ScreenRectOf(o);
        // A control with no area can't be covered, so it is passed over.
        if (r.width <= 0.0f || r.height <= 0.0f) return;
        // Stops at the first ad that overlaps, so a control under two ads is listed once.
        for (const bw::UIRect& a : ads)
            if (bw::UICovers::Overlap(r, a)) {
                out.push_back(o->path());
                return;
            }
    };
    for (bw::UIButton* b : buttons)
        if (b->IsInteractable()) check(b->gameObject());
    for (bw::UISlider* s : sliders)
        if (s->IsInteractable()) check(s->gameObject());
    for (bw::UIText* x : texts)
        if (x->isActiveAndEnabled() && !x->text().empty()) check(x->gameObject());
    return out;
}

bool PlayMetrics::AdViewsStacked() {
    const std::vector<bw::UIRect> ads = bw::UICovers::Now();
    // Starting j after i compares each pair once and never a view with itself.
    for (size_t i = 0; i < ads.size(); ++i)
        for (size_t j = i + 1; j < ads.size(); ++j)
            if (bw::UICovers::Overlap(ads[i], ads[j])) return true;
    return false;
}

std::vector<std::string> PlayMetrics::Lines() const {
    const Figures& f = *figures_;
    char camera[160];
    // With 30 blocked frames out of 1200 the share is 0.025, printed as 2.50%. Text beyond the
    // buffer would be cut, not overrun.
    std::snprintf(camera, sizeof camera,
                  "camera: teacher hidden in %.2f%% of %d gameplay frames, longest %.2f s",
                  f.blockedShare() * 100.0, f.gameplayFrames, f.longestBlocked);
    std::string names;
    // The first name opens the bracket and later ones get a comma, giving " (a, b)"; with no names
    // nothing is added.
    for (const auto& n : f.overlapped)
        names += (names.empty() ? " (" : ", ") + n;
    if (!names.empty()) names += ")";
    return {camera,
            "ads: " + std::to_string(f.overlaps) + " overlaps with live controls in " +
                std::to_string(f.overlapFrames) + " frames" + names,
            "ad views: one over another in " + std::to_string(f.stackedFrames) + " frames"};
}

void PlayMetrics::Print(FILE* out) const {
    for (const auto& line : Lines())
        std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

void PlayMetrics::Log() const {
    for (const auto& line : Lines())
        bw::Log::Info(line);
}
