// How a runner's body moves in each state of its animation state machine: a bob and a lean while
// running, a backward tip while falling, a hop and a turn while dancing, a slow breath while
// standing. The state names are the game's ("Run", "Fall", "Dance"), so the mapping lives here;
// once a frame, after the late updates, it writes each driven runner's pose onto the mesh that
// carries its state machine, and the renderer only applies that pose.
#pragma once

#include <string>
#include <vector>

// The two drivers whose runners it poses.
#include "characters/EnemyAnimation.h"
#include "characters/PlayerAnimation.h"
#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

namespace tf {

class Animator;
class MeshRenderer;

class CharacterAnimation : public SceneSystem {
public:
    explicit CharacterAnimation(Scene&) {}

    // The body's pose, about its mesh's own origin, `timeInState` seconds into `state`.
    static Matrix4 PoseOf(const std::string& state, float timeInState);

    // The drivers list the field that names their state machine while they are on.
    void Add(const Ref<Animator>* animator);
    void Remove(const Ref<Animator>* animator);
    size_t DrivenCount() const { return driven.size(); }

    void AfterLateUpdate() override;

private:
    // A driven field with the mesh found beside the state machine it last named: the first mesh
    // renderer on that object stays the first while it lives (components are only ever added
    // after it), so it is looked up again only when the machine changes or the mesh is gone.
    struct Driven {
        const Ref<Animator>* field = nullptr;
        Ref<Animator> meshOf;
        Ref<MeshRenderer> mesh;
    };
    std::vector<Driven> driven;
};

}  // namespace tf
