/*
 * Brings the chosen level into play and passes its progress to the level's script. Start copies
 * the menu choices, checks them, then either enters the level at once or lets DelayActive do so
 * after the cut-scene. Checkpoints arrive through Checkpoints directly or through CheckpointFrom,
 * which filters repeated places first. levelValid_ links the two halves: until Start sets it,
 * CurrentLevel returns null.
 */
#include "game/GameplayHandler.h"

#include <string>

#include "engine/anim/TimelinePlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/DesignerArray.h"
#include "game/GameManager.h"
#include "game/LevelInt.h"
#include "game/UIManager.h"
#include "tasks/FootprintTrail.h"

bw::Ref<GameplayHandler> GameplayHandler::instance;

void GameplayHandler::Awake() {
    // The newest handler wins, unlike GameManager, where the first stays. Only the old component
    // is destroyed, not its object.
    if (instance && instance.get() != this) bw::Destroy(instance.get());
    instance = this;
}

// The mode is checked first because the level number indexes that mode's own list.
Levels* GameplayHandler::LevelAt(int mode, int level) {
    Modes* m = DesignerArray::At(GameModes, mode, "GameplayHandler.GameModes");
    if (!m) return nullptr;
    return DesignerArray::At(m->GameLevels, level,
                             "GameplayHandler.GameModes[" + std::to_string(mode) + "].GameLevels");
}

Levels* GameplayHandler::ChosenLevel() {
    GameManager& gm = *GameManager::instance;
    return LevelAt(gm.ModeSelected, gm.LevelSelected);
}

// Without the flag, the default choices 0 and 0 could pass for an entered level.
Levels* GameplayHandler::CurrentLevel() {
    return levelValid_ ? LevelAt(ModeSelected, LevelSelected) : nullptr;
}

void GameplayHandler::Start() {
    FootPrintHelper = 0;
    GameManager& gm = *GameManager::instance;
    // Copies keep this play on its level even if the manager's choices change later.
    ModeSelected = gm.ModeSelected;
    LevelSelected = gm.LevelSelected;
    TeacherSelected = gm.TeacherSelected;

    Levels* level = LevelAt(ModeSelected, LevelSelected);
    if (!level) {
        // The menus only offer levels the scene has; anything else goes back to the menu.
        gm.ChangeScene("MainMenu");
        return;
    }
    // A missing teacher stops here, before anything is activated, and entered() stays false.
    if (!DesignerArray::At(Teachers, TeacherSelected, "GameplayHandler.Teachers")) return;
    // Must come before the entry steps below, which dereference CurrentLevel() without a null
    // check.
    levelValid_ = true;

    level->LevelHandler->SetActive(true);
    if (bw::SceneObject* cut = level->Cutcame.get()) {
        auto* timeline = cut->GetComponentInChildren<bw::TimelinePlayer>(true);
        if (timeline)
            CutcameDelay = timeline->duration;
        else
            bw::Log::Error(cut->path() + ": the cut-scene has no timeline; it is skipped");
        // With no timeline CutcameDelay keeps its initial 0, and entry still goes through this
        // routine.
        StartCoroutine(DelayActive());
    } else {
        GameModes[static_cast<size_t>(ModeSelected)].ModeHandler->SetActive(true);
        EnterLevel();
    }
    // Banners and analytics do not wait for the cut-scene.
    gm.GamePlayStart();
    gm.GamePlayGA();
}

bw::Routine GameplayHandler::DelayActive() {
    co_await bw::WaitForSeconds{CutcameDelay};
    Levels& level = *CurrentLevel();
    // The mode's root is shown before the cut-scene is hidden, and EnterLevel relies on that root
    // being active already.
    GameModes[static_cast<size_t>(ModeSelected)].ModeHandler->SetActive(true);
    level.Cutcame->SetActive(false);
    EnterLevel();
}

void GameplayHandler::EnterLevel() {
    Levels& level = *CurrentLevel();
    UIManager& ui = *UIManager::instance;
    ui.ObjectivePanel->SetActive(true);
    bw::SceneObject& player = *Player;
    bw::Transform& spawn = level.SpawnPoint->transform();
    // The player is placed while still to be activated, so it first appears at the spawn point.
    player.transform().setPosition(spawn.position());
    player.transform().setRotation(spawn.rotation());
    player.SetActive(true);
    Teachers[static_cast<size_t>(TeacherSelected)].TeacherNo->SetActive(true);
    level.Tasks->SetActive(true);
    ui.ObjectivePanel->SetActive(true);
    ui.ObjectiveText->SetText(level.ObjectiveText);
}

void GameplayHandler::ActiveThings() {
    StartCoroutine(DrawFootPrints());
}

bw::Routine GameplayHandler::DrawFootPrints() {
    // Static, so the empty list outlives this call; the returned routine may still refer to it.
    static const std::vector<bw::Ref<bw::SceneObject>> kNone;
    Levels* level = CurrentLevel();
    return FootprintTrail::Stepped(*this, FootPrintHelper, level ? level->Footprints : kNone,
                                   nullptr);
}

void GameplayHandler::CheckpointFrom(bw::SceneObject& place) {
    // Places are compared by identity, so two objects with equal names count separately.
    for (const auto& done : counted_)
        if (done.get() == &place) return;
    counted_.emplace_back(&place);
    Checkpoints();
}

void GameplayHandler::Checkpoints() {
    // A missing UIManager doesn't block counting; only a level known to have ended does.
    if (UIManager* ui = UIManager::instance.get(); ui && ui->LevelEnded()) return;
    // Counting precedes the call, so the script's first number is 1: a script whose final
    // checkpoint is 2 ends on the second.
    ++checkpoint;
    Levels* level = CurrentLevel();
    if (!level) {
        bw::Log::Error("checkpoint " + std::to_string(checkpoint) +
                       " reached outside a level of this scene");
        return;
    }
    bw::SceneObject& root = *level->LevelHandler;
    // Looked up by interface, so any component that implements LevelInt can serve as the script.
    auto* script = root.GetComponent<LevelInt>();
    if (!script) {
        bw::Log::Error(root.path() + " has no level script to take checkpoint " +
                       std::to_string(checkpoint));
        return;
    }
    script->CheckPoint(checkpoint);
}

BW_REGISTER_COMPONENT(GameplayHandler)
