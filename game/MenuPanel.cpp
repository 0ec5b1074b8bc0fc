#include "game/MenuPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "game/SoundManager.h"

void MenuPanel::Open() {
    if (auto* s = SoundManager::instance.get()) s->MusicHandler();
    gameObject()->SetActive(true);
}

void MenuPanel::Close() {
    if (auto* s = SoundManager::instance.get()) s->MusicHandler();
    gameObject()->SetActive(false);
}

BW_REGISTER_COMPONENT(MenuPanel)
