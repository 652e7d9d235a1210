// Keeps a highlight on top of its tile while the tile moves or grows.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class MeshRenderer;

class VFXMeshLocator : public Component {
public:
    Ref<GameObject> VFX;
    Ref<GameObject> platform;
    Ref<MeshRenderer> platformMesh;
    Ref<GameObject> centerPointVFX;

    const char* TypeName() const override { return "VFXMeshLocator"; }
    void Init(GameObject* vfxInit, GameObject* platformInit, GameObject* centerPoint);
    void Update() override;
};

}  // namespace tf
