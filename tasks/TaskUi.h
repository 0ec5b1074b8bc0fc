#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Sprite.h"

class UIManager;
namespace bw {
class UIButton;
class UIImage;
}  // namespace bw

// The bits of the gameplay screen that the tasks share: the interact button, the movement
// controls, the teacher's pick-up animation and the click sound.
struct TaskUi {
    static UIManager& Ui();
    static bw::UIButton& InteractButton();
    static bw::UIImage& InteractImage();

    // Puts `icon` on the interact button, makes `handler` (owned by `owner`) its click and
    // shows it.
    static void Offer(const bw::Component& owner, std::shared_ptr<bw::Sprite> icon,
                      std::function<void()> handler);
    // The same without showing the button.
    static void SetUpInteract(const bw::Component& owner, std::shared_ptr<bw::Sprite> icon,
                              std::function<void()> handler);
    // Drops every click handler that code added to the interact button.
    static void ClearInteract();
    static void ShowInteract(bool on);
    // The usual leave: no handler, no button.
    static void ClearAndHideInteract();

    static void ShowControls(bool on);
    // "Picked", then "Idle", on the teacher.
    static void PickUpAnimation();

    // Makes `hand` the parent of `item`, keeping where the item is in the world.
    static void PutInHand(bw::SceneObject& item, bw::SceneObject& hand);
    // Lets `item` travel to where `hand` is now over `seconds`.
    static void MoveToHand(const bw::Ref<bw::SceneObject>& item, bw::SceneObject& hand,
                           float seconds);
    // The first child of `obj` hidden; one error line when it has none.
    static void HideFirstChild(bw::SceneObject& obj);
};
