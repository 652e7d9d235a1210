#include "characters/PlayerNameIndicator.h"

#include "platform/assets/FieldReader.h"
#include "platform/ui/Widgets.h"

namespace tf {

void PlayerNameIndicator::Reflect(FieldReader& f) {
    f.Field("PlayerIndicator", PlayerIndicator);
    f.Field("Transparency", Transparency);
    f.Field("IsEnabled", IsEnabled);
}

void PlayerNameIndicator::Awake() {
    if (CanvasGroup* tag = PlayerIndicator.Get())
        offset = GetTransform().GetPosition() - tag->GetTransform().GetPosition();
}

void PlayerNameIndicator::LateUpdate() {
    CanvasGroup* tag = PlayerIndicator.Get();
    if (!tag) return;
    GameObject* tagObject = tag->GetGameObject();
    if (!IsEnabled) {
        tagObject->SetActive(false);
        return;
    }
    tagObject->SetActive(true);
    tagObject->transform.SetPosition(GetTransform().GetPosition() - offset);
    tag->alpha = Transparency;
}

}  // namespace tf
