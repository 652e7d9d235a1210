/*
 * Turns each listed runner's animation state and the time spent in it into a body matrix once a
 * frame. The poses depend on state and time alone, so nothing accumulates between frames; only the
 * mesh found for each animator is remembered.
 */
#include "characters/CharacterAnimation.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/render/Renderers.h"

namespace tf {

Matrix4 CharacterAnimation::PoseOf(const std::string& state, float t) {
    Matrix4 pose(1.0f);
    if (state == "Run") {
        pose = glm::translate(pose, Vector3(0, 0.06f * std::fabs(std::sin(t * 14.0f)), 0));
        pose = glm::rotate(pose, 0.18f, Vector3(1, 0, 0));
    } else if (state == "Fall") {
        // The tip grows at 3 radians per second and stops at 1.1, reached after about 0.37
        // seconds.
        pose = glm::rotate(pose, -std::min(t * 3.0f, 1.1f), Vector3(1, 0, 0));
    } else if (state == "Dance") {
        pose = glm::translate(pose, Vector3(0, 0.18f * std::fabs(std::sin(t * 7.0f)), 0));
        pose = glm::rotate(pose, t * 5.0f, Vector3(0, 1, 0));
    } else {
        const float breath = 1.0f + 0.02f * std::sin(t * 3.0f);
        pose = glm::scale(pose, Vector3(1, breath, 1));
    }
    return pose;
}

// Keeps the field's address, not its animator, so the field may be re-pointed freely but must be
// removed before it is destroyed. Adding it twice has no effect.
void CharacterAnimation::Add(const Ref<Animator>* animator) {
    for (const Driven& d : driven)
        if (d.field == animator) return;
    driven.push_back({animator, {}, {}});
}

void CharacterAnimation::Remove(const Ref<Animator>* animator) {
    std::erase_if(driven, [animator](const Driven& d) { return d.field == animator; });
}

void CharacterAnimation::AfterLateUpdate() {
    for (Driven& d : driven) {
        Animator* animator = d.field->Get();
        if (!animator) continue;
        MeshRenderer* body = d.meshOf.Get() == animator ? d.mesh.Get() : nullptr;
        if (!body) {
            body = animator->GetComponent<MeshRenderer>();
            d.meshOf = Ref<Animator>(animator);
            d.mesh = Ref<MeshRenderer>(body);
        }
        if (body) body->pose = PoseOf(animator->CurrentState(), animator->TimeInState());
    }
}

}  // namespace tf
