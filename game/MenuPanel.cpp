/*
 * Shows or hides the object that carries this component, after playing the click through the
 * shared sound manager.
 */
#include "game/MenuPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "game/SoundManager.h"

void MenuPanel::Open() {
    SoundManager::Click();
    gameObject()->SetActive(true);
}

void MenuPanel::Close() {
    SoundManager::Click();
    gameObject()->SetActive(false);
}

BW_REGISTER_COMPONENT(MenuPanel)
