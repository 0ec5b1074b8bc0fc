/*
 * Collects the screen areas covered from outside the UI and lays out the keep-clear components
 * against them in the layout phase. Without a source there are no covers and this extra layout is
 * skipped.
 */
#include "engine/ui/UICovers.h"

#include "engine/ui/UIKeepClear.h"
#include "engine/ui/UIService.h"

namespace bw {

UICovers::UICovers(Engine& engine) {
    Engine* e = &engine;
    // The hook looks the service up on each run and does nothing when it is not found.
    engine.AddHook(Phase::Layout, [e] {
        UICovers* self = e->FindService<UICovers>();
        if (self && self->source_) self->LayoutKeepClear(*e);
    });
}

void UICovers::LayoutKeepClear(Engine& engine) {
    const std::vector<UIRect> covers = Current(UIService::ScreenSize());
    for (const Ref<UIKeepClear>& ref : keepClear_.Of(engine))
        if (UIKeepClear* k = ref.get(); k && k->isActiveAndEnabled()) k->Layout(covers);
}

std::vector<UIRect> UICovers::Current(glm::vec2 screen) const {
    return source_ ? source_(screen) : std::vector<UIRect>{};
}

std::vector<UIRect> UICovers::Now() {
    if (!Engine::HasCurrent()) return {};
    UICovers* c = Engine::Current().FindService<UICovers>();
    return c ? c->Current(UIService::ScreenSize()) : std::vector<UIRect>{};
}

}  // namespace bw
