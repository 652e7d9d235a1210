// Fades a widget subtree as one and decides whether touches reach it and its buttons act.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    void Reflect(FieldReader& f) override;
};

}  // namespace tf
