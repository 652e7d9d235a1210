#include "presentation/VFXMeshLocator.h"

#include "arena/Platform.h"
#include "platform/render/Renderers.h"

namespace tf {

namespace {
// Highlights float just above the tile's top so they never sink into it.
constexpr float kHighlightClearance = 0.02f;
}  // namespace

void VFXMeshLocator::Init(GameObject* vfxInit, GameObject* platformInit, GameObject* centerPoint) {
    VFX = vfxInit;
    platform = platformInit;
    centerPointVFX = centerPoint;
    platformMesh = nullptr;
    if (!platformInit) return;
    MeshRenderer* mesh = platformInit->GetComponent<MeshRenderer>();
    if (!mesh)
        if (Platform* tile = platformInit->GetComponent<Platform>()) mesh = tile->meshRenderer.Get();
    platformMesh = mesh;
}

void VFXMeshLocator::Update() {
    GameObject* vfx = VFX.Get();
    GameObject* tile = platform.Get();
    if (!vfx || !tile) return;
    // Without its centre point or mesh the tile gives no place to stand on; the highlight stays put.
    GameObject* centre = centerPointVFX.Get();
    MeshRenderer* mesh = platformMesh.Get();
    if (!centre || !mesh) return;
    const Vector3 c = centre->transform.GetPosition();
    vfx->transform.SetPosition(Vector3(c.x, mesh->WorldBounds().max.y + kHighlightClearance, c.z));
}

}  // namespace tf
