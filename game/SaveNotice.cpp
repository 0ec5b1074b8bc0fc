/*
 * Shows the warning only when SavesRefused gives a reason, filling in the text before the notice
 * appears.
 */
#include "game/SaveNotice.h"

#include "engine/scene/Reflection.h"
#include "game/PersistantData.h"

void SaveNotice::Start() {
    const std::string why = PersistantData::SavesRefused();
    if (why.empty()) return;
    Text->SetText("Progress will not be kept in this run: " + why);
    Notice->SetActive(true);
}

BW_REGISTER_COMPONENT(SaveNotice)
