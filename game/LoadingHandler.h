#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIImage.h"

// The loading screen between the menus: acts on the game manager's one navigation request,
// fills its bar and opens the requested screen after a fixed delay.
class LoadingHandler : public bw::Component {
public:
    bw::Ref<bw::UIImage> Filler;

    void Start() override;

    template <class B>
    static void Describe(B& t) {
        t.field("Filler", &LoadingHandler::Filler);
    }

private:
    bw::Routine SwitchScene(std::string SceneName, float delay);
};
