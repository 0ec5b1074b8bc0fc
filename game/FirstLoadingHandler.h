#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIImage.h"
#include "game/GameData.h"

// The boot screen: fills its progress bar for ten seconds while the long-lived managers start,
// prepares the progress record on the very first run, and then opens the main menu.
class FirstLoadingHandler : public bw::Component {
public:
    std::shared_ptr<GameData> Gdata;
    bw::Ref<bw::UIImage> Filler;

    void Start() override;

    // The first-run reset, one second in (after the saved progress has been loaded).
    void WaitForGdata();
    void ChangeScene();

    template <class B>
    static void Describe(B& t) {
        t.field("Gdata", &FirstLoadingHandler::Gdata);
        t.field("Filler", &FirstLoadingHandler::Filler);
    }

private:
    void ShowNecessary();
};
