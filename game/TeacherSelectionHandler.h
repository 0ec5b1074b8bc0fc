#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIText.h"
#include "game/TeacherInfo.h"

// Teacher selection: browse the teachers on the stage, pick an owned one or buy one with coins
// once enough levels are completed.
class TeacherSelectionHandler : public bw::Component {
public:
    std::vector<TeacherInfo> TeacherData;
    bw::Ref<bw::SceneObject> SELECT_BTN;
    bw::Ref<bw::SceneObject> BUY_BTN;
    bw::Ref<bw::SceneObject> UnlockPanel;
    bw::Ref<bw::SceneObject> BuyPanel;
    bw::Ref<bw::UIText> Coins;
    bw::Ref<bw::UIText> Price;
    bw::Ref<bw::UIText> Name;
    bw::Ref<bw::UIText> Unlock;
    // Shown on a card locked by progress: a lock and what unlocks it (`LockText`).
    bw::Ref<bw::SceneObject> LockBadge;
    bw::Ref<bw::UIText> LockText;
    // On the purchase panel: why a purchase did not go through.
    bw::Ref<bw::UIText> BuyMessage;

    void Start() override;

    void Next();
    void Previous();
    void Selected();
    void SelectTeacher(int index);
    void Buy();
    void BuyItem();
    void NotBuyItem();
    void Unlock1();
    void Back();
    void Back_btn();

    void SetUIAccordingToLevels();
    void checkdata();

    // The teacher on show.
    int index() const { return Index; }

    // How a card looks at a given progress.
    enum class CardForm { Free, Priced, Locked };
    static CardForm FormFor(int teacher, int levelsCompleted);
    // The number of completed levels from which a teacher can be bought: the level whose
    // completion unlocks it, as the level buttons number them ("Complete level 3").
    static int UnlockLevel(int teacher);
    static std::string UnlockText(int teacher);

    template <class B>
    static void Describe(B& t) {
        using M = TeacherSelectionHandler;
        t.field("TeacherData", &M::TeacherData);
        t.field("SELECT_BTN", &M::SELECT_BTN);
        t.field("BUY_BTN", &M::BUY_BTN);
        t.field("UnlockPanel", &M::UnlockPanel);
        t.field("BuyPanel", &M::BuyPanel);
        t.field("Coins", &M::Coins);
        t.field("Price", &M::Price);
        t.field("Name", &M::Name);
        t.field("Unlock", &M::Unlock);
        t.field("LockBadge", &M::LockBadge);
        t.field("LockText", &M::LockText);
        t.field("BuyMessage", &M::BuyMessage);
        t.method("Next", &M::Next);
        t.method("Previous", &M::Previous);
        t.method("Selected", &M::Selected);
        t.method("SelectTeacher", &M::SelectTeacher);
        t.method("Buy", &M::Buy);
        t.method("BuyItem", &M::BuyItem);
        t.method("NotBuyItem", &M::NotBuyItem);
        t.method("Unlock1", &M::Unlock1);
        t.method("Back", &M::Back);
        t.method("Back_btn", &M::Back_btn);
    }

private:
    void Browse(int step);
    void SetUnlockText();

    int Index = 0;
};
