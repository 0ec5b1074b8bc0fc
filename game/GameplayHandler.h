#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "game/Levels.h"
#include "game/Modes.h"
#include "game/TeacherData.h"

// The gameplay scene's controller. The scene holds every mode and level, inactive; this brings
// in the one chosen in the menus (its cut-scene, the teacher at the spawn point, the objective),
// lays out its opening trail, and counts its checkpoints for the level's script.
class GameplayHandler : public bw::Component {
public:
    static bw::Ref<GameplayHandler> instance;

    std::vector<Modes> GameModes;
    bw::Ref<bw::SceneObject> Player;
    std::vector<TeacherData> Teachers;

    void Awake() override;
    void Start() override;

    // One more checkpoint of the current level, handed to the level's script; none once the
    // level has ended.
    void Checkpoints();
    // The checkpoint of a place of the level (its finish point, a task's object): each place
    // counts once per play, so going back to one cannot stand in for the steps not yet done.
    void CheckpointFrom(bw::SceneObject& place);
    // Starts the opening trail (for scene events).
    void ActiveThings();
    // One link of the opening trail: a footprint every 0.5 s.
    bw::Routine DrawFootPrints();

    // The level at these numbers; null (and one error line) when the scene has none there.
    Levels* LevelAt(int mode, int level);
    // The level at the game manager's current choices.
    Levels* ChosenLevel();

    int checkpointCount() const { return checkpoint; }
    int modeSelected() const { return ModeSelected; }
    int levelSelected() const { return LevelSelected; }
    int teacherSelected() const { return TeacherSelected; }
    // False when the choices did not name a level and teacher of this scene.
    bool entered() const { return levelValid_; }

    template <class B>
    static void Describe(B& t) {
        t.field("GameModes", &GameplayHandler::GameModes);
        t.field("Player", &GameplayHandler::Player);
        t.field("Teachers", &GameplayHandler::Teachers);
        t.method("Checkpoints", &GameplayHandler::Checkpoints);
        t.method("ActiveThings", &GameplayHandler::ActiveThings);
    }

private:
    bw::Routine DelayActive();
    // The entry steps after the mode's root is shown: objective, teacher, tasks.
    void EnterLevel();
    Levels* CurrentLevel();

    int checkpoint = 0;
    int ModeSelected = 0;
    int LevelSelected = 0;
    int TeacherSelected = 0;
    int FootPrintHelper = 0;
    float CutcameDelay = 0.0f;
    bool levelValid_ = false;
    std::vector<bw::Ref<bw::SceneObject>> counted_;
};
