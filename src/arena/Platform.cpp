#include "arena/Platform.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "arena/ColourSymbols.h"
#include "core/LevelPrefab.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Scheduler.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/SoundManager.h"

namespace tf {

namespace {

constexpr const char* kDissolve = "_DissolveValue";
constexpr float kImageFadeTime = 0.25f;
// At the end of a task a tile runs at most a dissolve or a growth, a picture fade and the step
// that switches it off; the rest is room for the screens and runners of the same moment.
constexpr std::size_t kTweensPerTile = 3;
constexpr std::size_t kStepsPerTile = 2;
// Tiles alive in every scene: what the pools are kept ready for.
std::size_t liveTiles = 0;


// Letters only: multi-byte characters pass through untouched rather than being mangled byte by byte.
std::string UpperCase(const std::string& text) {
    std::string out = text;
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

}  // namespace

Platform* LabelledTileTouched(const GameObject* touched, char& firstCharacter) {
    if (!touched || !touched->CompareTag("Platform")) return nullptr;
    Platform* tile = touched->GetComponent<Platform>();
    const Text* label = tile ? tile->letter.Get() : nullptr;
    if (!label || label->text.empty()) return nullptr;
    firstCharacter = label->text.front();
    return tile;
}

void Platform::Reflect(FieldReader& f) {
    f.Field("platformMaterial", platformMaterial);
    f.Field("meshRenderer", meshRenderer);
    f.Field("correctPlatform", correctPlatform);
    f.Field("prohibitedToVanish", prohibitedToVanish);
    f.Field("isItCorrectImage", isItCorrectImage);
    f.Field("letter", letter);
    f.Field("imageTask", imageTask);
    f.Field("colourSymbol", colourSymbol);
    f.Field("positionForCoin", positionForCoin);
    f.Field("isItCoinPositionEmpty", isItCoinPositionEmpty);
}

void Platform::Awake() {
    ++liveTiles;
    PrepareForTheEnd();
}

void Platform::OnDestroy() {
    --liveTiles;
    PrepareCopyOf(nullptr);
}

void Platform::PrepareForTheEnd() {
    Tweens().Reserve(kTweensPerTile * liveTiles);
    GetScene().Delays().Reserve(kStepsPerTile * liveTiles);
    const MeshRenderer* renderer = meshRenderer.Get();
    PrepareCopyOf(renderer && !renderer->HasOwnMaterial() ? renderer->sharedMaterial : nullptr);
}

// Keeps one copy of the tile's material ready for its dissolve, and gives back the one made for
// a material it no longer has.
void Platform::PrepareCopyOf(const Material* asset) {
    if (asset == preparedCopyOf) return;
    if (preparedCopyOf) Material::DropPreparedCopy(preparedCopyOf);
    preparedCopyOf = asset;
    if (asset) asset->PrepareCopy();
}

void Platform::SetNewMaterial(Material* newMaterial) {
    if (!newMaterial) {
        Log::Warning("Platform - no material given to '" + GetGameObject()->name + "', it keeps its colour");
        return;
    }
    platformMaterial = newMaterial;
    if (MeshRenderer* renderer = meshRenderer.Get()) {
        renderer->SetSharedMaterial(newMaterial);
        PrepareCopyOf(newMaterial);
    }
    // Only the colour task judges tiles by colour; other tasks mark correct tiles their own way.
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    if (level && level->lvlType == LvlType::ColorTask) correctPlatform = newMaterial == level->aimMaterial;
    RenewColourSymbol();
}

void Platform::RenewColourSymbol() {
    Image* symbol = colourSymbol.Get();
    if (!symbol) return;
    // On word, sum and picture levels the colour decides nothing and the tile's label or picture
    // takes its middle, so the shape is left off there.
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    const bool byColour =
        level && (level->lvlType == LvlType::ColorTask || level->lvlType == LvlType::PlayerColorTask);
    Sprite* shape = byColour ? ColourSymbolIfOn(platformMaterial) : nullptr;
    symbol->sprite = shape;
    symbol->GetGameObject()->SetActive(shape != nullptr);
    if (shape) FaceUp(symbol->GetTransform());
}

void Platform::SetNewLetter(const std::string* newLetter) {
    Text* label = letter.Get();
    if (!label) return;
    label->text = newLetter ? UpperCase(*newLetter) : std::string();
    FaceUp(label->GetTransform());
}

void Platform::SetNewImage(Sprite* newSprite, bool isItCorrect) {
    if (!newSprite) return;
    if (Image* picture = imageTask.Get()) {
        picture->GetGameObject()->SetActive(true);
        picture->sprite = newSprite;
        picture->color.a = 1;
        FaceUp(picture->GetTransform());
    }
    isItCorrectImage = isItCorrect;
}

// Labels and pictures lie flat on the tile and read upright from the camera's side, also on the
// triangles that the floor turns round to interlock.
void Platform::FaceUp(Transform& onTop) { onTop.SetRotation(FromEuler(Vector3(90, 0, 0))); }

void Platform::SetCoinOnPosition(GameObject* coinToSet) {
    if (!coinToSet) return;
    GameObject* point = positionForCoin.Get();
    if (!point) {
        Log::Warning("Platform - '" + GetGameObject()->name + "' has no coin point, the coin stays where it is");
        return;
    }
    coinToSet->transform.SetPosition(point->transform.GetPosition());
    coinToSet->transform.SetRotation(IdentityRotation());
    if (!coinToSet->activeSelf()) coinToSet->SetActive(true);
    coinsOnTile.emplace_back(coinToSet);
}

void Platform::SmoothlyRemoveImage() {
    Image* picture = imageTask.Get();
    if (!picture) return;
    TweenField(Tweens(), Ref<Image>(picture), [](Image& image) -> float& { return image.color.a; }, 0.0f, kImageFadeTime)
        ->SetEase(Ease::OutSine)
        .SetOwner(OwnerId())
        .SetTarget(picture);
}

void Platform::RemoveCurrentPlatform(float delay) {
    if (prohibitedToVanish) return;
    delay = std::max(0.0f, delay);
    if (SoundManager* sounds = SoundManager::Get()) sounds->PlayDissolve();
    // The step dies if the tile goes off some other way first; the dissolve is owned by this
    // component and so keeps running after the switch-off, finishing at twice the delay.
    StartDelayed(delay, [this] {
        GetGameObject()->SetActive(false);
        for (const Ref<GameObject>& coin : coinsOnTile)
            if (GameObject* c = coin.Get()) c->SetActive(false);
    });
    MeshRenderer* renderer = meshRenderer.Get();
    if (!renderer) return;
    // The dissolve takes the copy made ready for it, unless the renderer has one of its own already.
    if (renderer->HasOwnMaterial()) PrepareCopyOf(nullptr);
    preparedCopyOf = nullptr;
    Ref<MeshRenderer> target(renderer);
    // The renderer's own copy is fetched on every step: a later shared-material swap drops the
    // old copy, and the dissolve must never write into a freed one.
    Tweens()
        .TweenFloat(
            [target] { return target ? target->GetMaterial()->GetFloat(kDissolve) : 1.0f; },
            [target](float v) {
                if (target) target->GetMaterial()->SetFloat(kDissolve, v);
            },
            1.0f, 2.0f * delay)
        ->SetOwner(OwnerId())
        .SetTarget(renderer);
}

void Platform::ScaleCurrentPlatform(float timeForScaling, float targetScale) {
    TweenField(Tweens(), Ref<Platform>(this), &Platform::Depth, &Platform::SetDepth, targetScale,
               std::max(0.0f, timeForScaling))
        ->SetOwner(OwnerId())
        .SetTarget(&GetTransform());
}

bool TextIsNumber(const std::string& s, int32_t number) {
    if (s.empty()) return false;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // A leading plus is accepted like a minus; after it a digit must follow ("+-3" is not a number).
    if (*first == '+') {
        ++first;
        if (first == last || *first < '0' || *first > '9') return false;
    }
    int32_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && value == number;
}

bool Platform::CompareTextContent(int32_t correctAnswer) const {
    const Text* label = letter.Get();
    return label && TextIsNumber(label->text, correctAnswer);
}

}  // namespace tf
