/*
 * Holds the screen's scene references and the unlock limit that its methods share. Buttons and
 * lock pictures are matched by position, and that position is also the level number stored on
 * selection. Start fills the limit before the first selection is made.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Sprite.h"

// Level selection: shows which levels are unlocked, highlights the chosen one and starts it.
class LevelSelectionHandler : public bw::Component {
public:
    // Test switch: every level up to number 29 counts as unlocked.
    bool istest = false;
    bw::Ref<bw::SceneObject> MainPanel;
    std::vector<bw::Ref<bw::SceneObject>> Levelbuttons;
    // Entry n covers the button at entry n; the shorter of the two lists limits how many are
    // handled.
    std::vector<bw::Ref<bw::SceneObject>> LevelLockimg;
    std::shared_ptr<bw::Sprite> Selection;
    bw::Ref<bw::SceneObject> Selectedbtn;
    std::shared_ptr<bw::Sprite> Completed;
    // Highest open index, counted from 0. Start overwrites it, and Describe doesn't list it.
    int unlock = 0;

    void Start() override;

    void LevelSelection(int index);
    void Selected();
    void Back();

    template <class B>
    static void Describe(B& t) {
        using M = LevelSelectionHandler;
        t.field("istest", &M::istest);
        t.field("MainPanel", &M::MainPanel);
        t.field("Levelbuttons", &M::Levelbuttons);
        t.field("LevelLockimg", &M::LevelLockimg);
        t.field("Selection", &M::Selection);
        t.field("Selectedbtn", &M::Selectedbtn);
        t.field("Completed", &M::Completed);
        t.method("LevelSelection", &M::LevelSelection);
        t.method("Selected", &M::Selected);
        t.method("Back", &M::Back);
    }
};
