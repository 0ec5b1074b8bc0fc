/*
 * Calls StarsFinish once directly on enable and twice more from a coroutine, at about 2 and 4
 * seconds, skipping a call when no sound manager exists.
 */
#include "game/StarsSounds.h"

#include "engine/scene/Reflection.h"
#include "game/SoundManager.h"

namespace {

void Star() {
    if (auto* s = SoundManager::instance.get()) s->StarsFinish();
}

}  // namespace

void StarsSounds::OnEnable() {
    Star();
    StartCoroutine(Stars());
}

bw::Routine StarsSounds::Stars() {
    co_await bw::WaitForSeconds{2.0};
    Star();
    co_await bw::WaitForSeconds{2.0};
    Star();
}

BW_REGISTER_COMPONENT(StarsSounds)
