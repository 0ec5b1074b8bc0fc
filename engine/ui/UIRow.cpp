/*
 * Measures the shown items in one pass and places them in a second, writing a position only where
 * it differs.
 */
#include "engine/ui/UIRow.h"

#include "engine/ui/RectTransform.h"

namespace bw {

void UIRow::Arrange() {
    std::vector<RectTransform*> shown;
    float width = 0.0f;
    for (const auto& item : items) {
        SceneObject* o = item.get();
        RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        if (!rt || !o->activeSelf()) continue;
        shown.push_back(rt);
        width += rt->rect().width;
    }
    if (shown.empty()) return;
    width += spacing * static_cast<float>(shown.size() - 1);
    // Two items 100 wide with spacing 20 total 220, so left starts at -110 and centred pivots land
    // at -60 and 60.
    float left = -width * 0.5f;
    for (RectTransform* rt : shown) {
        const float w = rt->rect().width;
        // The pivot's place within the item's own width.
        const float x = left + w * rt->pivot.x;
        if (rt->anchoredPosition.x != x) {
            rt->anchoredPosition.x = x;
            rt->Sync();
        }
        left += w + spacing;
    }
}

BW_REGISTER_COMPONENT(UIRow)

}  // namespace bw
