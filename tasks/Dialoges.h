#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UIText.h"

// A dialogue panel that types its lines letter by letter, each with its picture, pauses after
// each line and closes itself after the last. Runs once, when it first starts.
class Dialoges : public bw::Component {
public:
    // One picture per line, shown while that line is typed.
    std::vector<bw::Ref<bw::SceneObject>> CharImages;
    std::vector<std::string> DiaString;
    bw::Ref<bw::UIText> textdata;
    // Seconds after each character.
    float Speed = 0.0f;
    // Seconds after the last character of a line.
    float TimeForEachDialoge = 0.0f;

    void Start() override;
    // Types line `j`, then hands over to a fresh routine for the next one.
    bw::Routine PlayDialoges();

    int line() const { return j; }

    template <class B>
    static void Describe(B& t) {
        t.field("CharImages", &Dialoges::CharImages);
        t.field("DiaString", &Dialoges::DiaString);
        t.field("textdata", &Dialoges::textdata);
        t.field("Speed", &Dialoges::Speed);
        t.field("TimeForEachDialoge", &Dialoges::TimeForEachDialoge);
    }

private:
    int j = 0;
};
