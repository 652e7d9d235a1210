/*
 * Ties string names to engine component types in the registry that ComponentRegistry::Global()
 * hands out, from colliders and cameras to interface widgets. No call here uses the result of
 * another.
 */
#include "platform/assets/EngineComponents.h"

#include "platform/animation/Animator.h"
#include "platform/assets/Template.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Widgets.h"

namespace tf {

void RegisterEngineComponents() {
    // Held by reference, so the entries go into the shared registry and not a local copy.
    auto& r = ComponentRegistry::Global();
    // Each string is spelled exactly like its type, but renaming a class does not change its
    // string.
    r.Register<BoxCollider>("BoxCollider");
    r.Register<PrismCollider>("PrismCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<Rigidbody>("Rigidbody");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<Camera>("Camera");
    r.Register<VirtualCamera>("VirtualCamera");
    r.Register<CameraBrain>("CameraBrain");
    r.Register<Animator>("Animator");
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<CanvasGroup>("CanvasGroup");
    r.Register<Text>("Text");
    r.Register<Image>("Image");
    r.Register<Button>("Button");
    r.Register<Shadow>("Shadow");
    r.Register<Outline>("Outline");
}

}  // namespace tf
