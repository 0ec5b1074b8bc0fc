#include "engine/ui/UICovers.h"

#include "engine/ui/UIService.h"

namespace bw {

std::vector<UIRect> UICovers::Current(glm::vec2 screen) const {
    return source_ ? source_(screen) : std::vector<UIRect>{};
}

std::vector<UIRect> UICovers::Now() {
    if (!Engine::HasCurrent()) return {};
    UICovers* c = Engine::Current().FindService<UICovers>();
    return c ? c->Current(UIService::ScreenSize()) : std::vector<UIRect>{};
}

}  // namespace bw
