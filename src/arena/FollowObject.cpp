/*
 * Stores the gap to the target once in Start and adds it back in Update, which does nothing while
 * there is no target.
 */
#include "arena/FollowObject.h"

#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace tf {

void FollowObject::Reflect(FieldReader& f) { f.Field("objectToFollow", objectToFollow); }

void FollowObject::Start() {
    GameObject* target = objectToFollow.Get();
    if (!target) {
        Log::Warning("FollowObject - '" + GetGameObject()->name + "' has nothing to follow and stays where it is");
        return;
    }
    // Own x 5 and target x 3 store 2; when the target reaches 10, Update puts this object at 12.
    deltaPos = GetTransform().GetPosition() - target->transform.GetPosition();
}

void FollowObject::Update() {
    if (GameObject* target = objectToFollow.Get()) GetTransform().SetPosition(target->transform.GetPosition() + deltaPos);
}

}  // namespace tf
