// Position, rotation and scale of a scene object relative to its parent, with the world-space
// views the game logic reads and writes.
#pragma once

#include "platform/math/Math.h"

namespace tf {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject(owner) {}

    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};

    GameObject* GetGameObject() const { return gameObject; }
    Transform* GetParent() const;

    Vector3 GetPosition() const;
    void SetPosition(const Vector3& world);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 GetEulerAngles() const { return ToEuler(GetRotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(FromEuler(degrees)); }
    Vector3 GetLocalEulerAngles() const { return ToEuler(localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { localRotation = FromEuler(degrees); }
    Vector3 GetLossyScale() const;

    Vector3 Forward() const { return ForwardOf(GetRotation()); }
    Vector3 Up() const { return UpOf(GetRotation()); }
    Vector3 Right() const { return RightOf(GetRotation()); }

    Matrix4 LocalToWorld() const;
    // World position, rotation and scale in one walk up the parents.
    void GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const;
    Matrix4 LocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

private:
    GameObject* gameObject;
};

}  // namespace tf
