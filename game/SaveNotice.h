#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIText.h"

// The main menu's warning that nothing played in this run will be kept (the saved data can't be
// read now, the data folder is read-only, or saving is turned off), shown only then.
class SaveNotice : public bw::Component {
public:
    bw::Ref<bw::SceneObject> Notice;
    bw::Ref<bw::UIText> Text;

    void Start() override;

    template <class B>
    static void Describe(B& t) {
        t.field("Notice", &SaveNotice::Notice);
        t.field("Text", &SaveNotice::Text);
    }
};
