// The level's pooled effects: winning-tile highlights, short letter highlights, water splashes,
// coin sparkles, and the win confetti. Pools are filled once; play never creates effects.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Template;
class ParticleSystem;
class MeshRenderer;

class VFXManager : public Component {
public:
    const Template* highlightEffect = nullptr;
    const Template* splashEffect = nullptr;
    const Template* coinCollectedEffect = nullptr;
    int32_t containerCapacity = 10;
    std::vector<Ref<GameObject>> highlightEffectContainer;
    std::vector<Ref<GameObject>> splashEffectContainer;
    std::vector<Ref<GameObject>> coinCollectedEffectContainer;
    Ref<ParticleSystem> confetti;

    const char* TypeName() const override { return "VFXManager"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;  // fills the pools

    void SetHighlightEffect(Transform& newTemperaryParent);
    void SetHighlightTemporaryEffect(const Vector3& targetPosition);
    void SetSplashEffect(const Vector3& targetPosition);
    void SetCoinCollectedEffect(const Vector3& effectPosition);
    void EmitConfetti();
    // The win burst, played where the winner stands.
    void EmitConfetti(const Vector3& winnerPosition);
    void VFXToDeffault();

private:
    int FirstFreeHighlight() const;
    void TakeTileShape(GameObject& highlight, const MeshRenderer* tileMesh);
    Vector3 PoolScale(size_t index) const;

    std::vector<Vector3> highlightPoolScale;  // each highlight's scale as the pool made it
    std::vector<uint32_t> highlightUse;       // bumped whenever a highlight is taken or handed back
    std::vector<MeshRenderer*> rings;         // a highlight's plates, gathered when it takes a tile's shape
};

}  // namespace tf
