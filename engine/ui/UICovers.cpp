#include "engine/ui/UICovers.h"

#include "engine/ui/UIKeepClear.h"
#include "engine/ui/UIService.h"

namespace bw {

UICovers::UICovers(Engine& engine) {
    Engine* e = &engine;
    engine.AddHook(Phase::Render, [e] {
        UICovers* self = e->FindService<UICovers>();
        if (!self || !self->source_) return;
        for (UIKeepClear* k : e->FindObjectsOfType<UIKeepClear>())
            if (k->isActiveAndEnabled()) k->Layout();
    });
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
