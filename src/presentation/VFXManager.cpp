#include "presentation/VFXManager.h"

#include <algorithm>

#include "arena/ThemeManager.h"
#include "core/GameConfig.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/assets/Template.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Scene.h"
#include "presentation/VFXMeshLocator.h"

namespace tf {

namespace {

// Letter highlights play fast, fade for a second, then go back to the pool a second later.
constexpr float kTemporarySpeed = 3;
constexpr float kTemporaryFadeAfter = 1;
constexpr float kTemporaryFreeAfter = 2;
constexpr float kBonusScale = 0.5f;
// Splashes rise a little out of the water surface they are placed on.
constexpr float kSplashLift = 0.4f;
// The highlight plate sits just inside its tile's outline.
constexpr float kRingInset = 0.86f;
constexpr float kRingThickness = 0.012f;
constexpr float kConfettiLift = 1.6f;

ParticleSystem* RootParticles(GameObject* effect) { return effect ? effect->GetComponent<ParticleSystem>() : nullptr; }

ParticleSystem* SecondChildParticles(GameObject* effect) {
    GameObject* child = effect ? effect->GetChild(1) : nullptr;
    return child ? child->GetComponent<ParticleSystem>() : nullptr;
}

// A splash or coin sparkle is free once its particle system has finished playing.
GameObject* FirstNotPlaying(const std::vector<Ref<GameObject>>& pool) {
    for (const auto& ref : pool) {
        GameObject* effect = ref.Get();
        ParticleSystem* particles = RootParticles(effect);
        if (particles && !particles->IsPlaying()) return effect;
    }
    return nullptr;
}

}  // namespace

void VFXManager::Reflect(FieldReader& f) {
    f.Field("highlightEffect", highlightEffect);
    f.Field("splashEffect", splashEffect);
    f.Field("coinCollectedEffect", coinCollectedEffect);
    f.Field("containerCapacity", containerCapacity);
    f.Field("confetti", confetti);
}

void VFXManager::Awake() {
    Scene& scene = GetScene();
    GameObject* self = GetGameObject();
    const size_t count = containerCapacity > 0 ? static_cast<size_t>(containerCapacity) : 0;
    // Every winning tile of the biggest level gets its highlight, whatever the authored capacity.
    const GameConfig* config = GameConfig::Instance();
    const size_t winning = config ? static_cast<size_t>(std::max(0, config->Levels.largestWinningSet)) : 0;
    auto fill = [&](const Template* tpl, std::vector<Ref<GameObject>>& pool, size_t n) {
        pool.clear();
        if (!tpl) return;
        for (size_t i = 0; i < n; ++i)
            pool.emplace_back(Instantiate(scene, *tpl, SpawnOptions{self, true, Vectors::Zero, IdentityRotation()}));
    };
    fill(highlightEffect, highlightEffectContainer, std::max(count, winning));
    fill(splashEffect, splashEffectContainer, count);
    fill(coinCollectedEffect, coinCollectedEffectContainer, count);

    highlightPoolScale.clear();
    highlightUse.assign(highlightEffectContainer.size(), 0);
    for (const auto& ref : highlightEffectContainer)
        highlightPoolScale.push_back(ref ? ref->transform.GetLocalScale() : Vectors::One);
    // Each highlight carries its tile follower from the start, idle until the highlight is given a
    // tile, so that handing out highlights when a countdown ends adds no component.
    size_t ringsMost = 0;
    for (const auto& ref : highlightEffectContainer) {
        GameObject* highlight = ref.Get();
        if (!highlight) continue;
        if (!highlight->GetComponent<VFXMeshLocator>())
            highlight->AddComponent<VFXMeshLocator>()->Init(nullptr, nullptr, nullptr);
        rings.clear();
        highlight->GetComponentsInChildren<MeshRenderer>(rings, true);
        ringsMost = std::max(ringsMost, rings.size());
    }
    rings.clear();
    rings.reserve(ringsMost);
}

Vector3 VFXManager::PoolScale(size_t index) const {
    return index < highlightPoolScale.size() ? highlightPoolScale[index] : Vectors::One;
}

int VFXManager::FirstFreeHighlight() const {
    for (size_t i = 0; i < highlightEffectContainer.size(); ++i) {
        GameObject* effect = highlightEffectContainer[i].Get();
        if (effect && !effect->activeSelf()) return static_cast<int>(i);
    }
    return -1;
}

void VFXManager::SetHighlightEffect(Transform& newTemperaryParent) {
    const int index = FirstFreeHighlight();
    if (index < 0) return;
    GameObject* highlight = highlightEffectContainer[index].Get();
    GameObject* tile = newTemperaryParent.GetGameObject();

    VFXMeshLocator* locator = highlight->GetComponent<VFXMeshLocator>();
    if (!locator) locator = highlight->AddComponent<VFXMeshLocator>();
    locator->Init(highlight, tile, tile ? tile->GetChild(0) : nullptr);
    TakeTileShape(*highlight, locator->platformMesh.Get());
    highlight->SetActive(true);

    ThemeManager* theme = Singleton<ThemeManager>::Instance();
    if (theme && theme->IsBonusLevel()) highlight->transform.SetLocalScale(PoolScale(index) * kBonusScale);
}

void VFXManager::SetHighlightTemporaryEffect(const Vector3& targetPosition) {
    const int index = FirstFreeHighlight();
    if (index < 0) return;
    if (highlightUse.size() < highlightEffectContainer.size()) highlightUse.resize(highlightEffectContainer.size(), 0);
    GameObject* highlight = highlightEffectContainer[index].Get();
    if (ParticleSystem* p = RootParticles(highlight)) p->simulationSpeed = kTemporarySpeed;
    if (ParticleSystem* p = SecondChildParticles(highlight)) p->simulationSpeed = kTemporarySpeed;
    highlight->transform.SetPosition(targetPosition);
    highlight->SetActive(true);

    // A level start in between hands the highlight back to the pool; the steps of this use must
    // not then touch it again, since it may already serve the new level.
    const uint32_t use = ++highlightUse[index];
    Ref<GameObject> ref(highlight);
    StartDelayed(kTemporaryFadeAfter, [this, index, use, ref] {
        if (highlightUse[index] != use) return;
        GameObject* h = ref.Get();
        for (ParticleSystem* p : {RootParticles(h), SecondChildParticles(h)}) {
            if (!p) continue;
            p->Stop(true);
            p->simulationSpeed = 1;
        }
    });
    StartDelayed(kTemporaryFreeAfter, [this, index, use, ref] {
        if (highlightUse[index] != use) return;
        if (GameObject* h = ref.Get()) h->SetActive(false);
    });
}

void VFXManager::SetSplashEffect(const Vector3& targetPosition) {
    GameObject* splash = FirstNotPlaying(splashEffectContainer);
    if (!splash) return;
    splash->transform.SetPosition(targetPosition + Vector3(0, kSplashLift, 0));
    RootParticles(splash)->Play();
}

void VFXManager::SetCoinCollectedEffect(const Vector3& effectPosition) {
    GameObject* sparkle = FirstNotPlaying(coinCollectedEffectContainer);
    if (!sparkle) return;
    sparkle->transform.SetPosition(effectPosition);
    RootParticles(sparkle)->Play();
}

void VFXManager::EmitConfetti() {
    if (ParticleSystem* c = confetti.Get()) c->Play();
}

void VFXManager::EmitConfetti(const Vector3& winnerPosition) {
    ParticleSystem* c = confetti.Get();
    if (!c) return;
    // The burst rises round the winner, a little above the head so it rains down in view.
    c->GetTransform().SetPosition(winnerPosition + Vector3(0, kConfettiLift, 0));
    c->Play();
}

void VFXManager::TakeTileShape(GameObject& highlight, const MeshRenderer* tileMesh) {
    if (!tileMesh) return;
    rings.clear();
    highlight.GetComponentsInChildren<MeshRenderer>(rings, true);
    for (MeshRenderer* ring : rings) {
        // A flat plate just inside the tile's outline: squares stay boxes, hexagons and triangles prisms.
        ring->mesh = tileMesh->mesh == "prism" ? "prism" : "box";
        ring->sides = tileMesh->sides;
        ring->size = Vector3(tileMesh->size.x * kRingInset, kRingThickness, tileMesh->size.z * kRingInset);
        ring->GetTransform().SetLocalRotation(IdentityRotation());
    }
    // Tiles turned round to interlock (triangles) turn their highlight with them.
    const Quaternion tileTurn = tileMesh->GetTransform().GetRotation();
    highlight.transform.SetRotation(tileTurn);
}

void VFXManager::VFXToDeffault() {
    GameObject* self = GetGameObject();
    for (size_t i = 0; i < highlightEffectContainer.size(); ++i) {
        GameObject* highlight = highlightEffectContainer[i].Get();
        if (!highlight) continue;
        if (i < highlightUse.size()) ++highlightUse[i];
        // Its follower stays with it, idle, for the next use.
        if (VFXMeshLocator* locator = highlight->GetComponent<VFXMeshLocator>())
            locator->Init(nullptr, nullptr, nullptr);
        highlight->SetParent(self, false);
        highlight->transform.SetLocalPosition(Vectors::Zero);
        highlight->transform.SetLocalScale(PoolScale(i));
        highlight->transform.SetLocalRotation(IdentityRotation());
        // A letter highlight cut short by the level start would otherwise keep its fast playback.
        for (ParticleSystem* p : {RootParticles(highlight), SecondChildParticles(highlight)})
            if (p) p->simulationSpeed = 1;
        highlight->SetActive(false);
    }
    for (const auto* pool : {&splashEffectContainer, &coinCollectedEffectContainer}) {
        for (const auto& ref : *pool) {
            GameObject* effect = ref.Get();
            if (!effect) continue;
            if (ParticleSystem* p = RootParticles(effect)) p->Stop(true, true);
            effect->transform.SetPosition(Vectors::Zero);
        }
    }
    if (ParticleSystem* c = confetti.Get()) c->Stop(true, true);
}

}  // namespace tf
