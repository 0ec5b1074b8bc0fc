#include "tasks/Canteen.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "game/UIManager.h"
#include "tasks/TaskUi.h"

void Canteen::OnClick() {
    Dialouge->SetActive(true);
    StartCoroutine(Dealy());
}

bw::Routine Canteen::Dealy() {
    co_await bw::WaitForSeconds{kPanelAfter};
    TaskUi::Ui().CanteenPanel->SetActive(true);
    co_await bw::WaitForSeconds{kPanelSeconds};
    TaskUi::Ui().CanteenPanel->SetActive(false);
    TaskUi::InteractImage().SetSprite(Burger);
    TaskUi::InteractButton().clickEvent.AddListener(this, [this] { dresspanel(); });
    BurgerObj->SetActive(true);
    TaskUi::ShowInteract(true);
}

void Canteen::dresspanel() {
    TaskUi::PickUpAnimation();
    bw::SceneObject& holder = *hand;
    TaskUi::MoveToHand(BurgerObj, holder, kTravelSeconds);
    TaskUi::PutInHand(*BurgerObj, holder);
    TaskUi::ShowInteract(false);
    Finish->SetActive(true);
    gameObject()->SetActive(false);
    TaskUi::ShowControls(true);
}

void Canteen::Disable() {}

BW_REGISTER_COMPONENT(Canteen)
