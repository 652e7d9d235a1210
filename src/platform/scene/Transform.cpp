#include "platform/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/GameObject.h"

namespace tf {

Transform* Transform::GetParent() const {
    GameObject* p = gameObject->GetParent();
    return p ? &p->transform : nullptr;
}

Matrix4 Transform::LocalMatrix() const {
    Matrix4 m = glm::translate(Matrix4(1.0f), localPosition);
    m = m * glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

Matrix4 Transform::LocalToWorld() const {
    const Transform* p = GetParent();
    return p ? p->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

namespace {
// One walk up the chain: world matrix, rotation and scale together.
void WorldOf(const Transform& t, Matrix4& matrix, Quaternion& rotation, Vector3& scale) {
    const Transform* p = t.GetParent();
    if (!p) {
        matrix = t.LocalMatrix();
        rotation = t.localRotation;
        scale = t.localScale;
        return;
    }
    WorldOf(*p, matrix, rotation, scale);
    matrix = matrix * t.LocalMatrix();
    rotation = glm::normalize(rotation * t.localRotation);
    scale = scale * t.localScale;
}
}  // namespace

void Transform::GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const {
    Matrix4 m;
    WorldOf(*this, m, rotation, scale);
    position = Vector3(m[3]);
}

Vector3 Transform::GetPosition() const {
    const Transform* p = GetParent();
    if (!p) return localPosition;
    return Vector3(p->LocalToWorld() * Vector4(localPosition, 1.0f));
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* p = GetParent();
    if (!p) {
        localPosition = world;
        return;
    }
    localPosition = Vector3(glm::inverse(p->LocalToWorld()) * Vector4(world, 1.0f));
}

Quaternion Transform::GetRotation() const {
    const Transform* p = GetParent();
    return p ? glm::normalize(p->GetRotation() * localRotation) : localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* p = GetParent();
    localRotation = p ? glm::normalize(glm::inverse(p->GetRotation()) * world) : glm::normalize(world);
}

Vector3 Transform::GetLossyScale() const {
    const Transform* p = GetParent();
    return p ? p->GetLossyScale() * localScale : localScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorld() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(LocalToWorld()) * Vector4(world, 1.0f));
}

}  // namespace tf
