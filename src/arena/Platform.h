// One tile of the floor: its colour, label, picture and coin point; at the end of a task it either
// stays (and grows) or dissolves and is switched off so that whoever stands on it falls.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Material;
class MeshRenderer;
class Text;
class Image;
class Sprite;

class Platform : public Component {
public:
    Material* platformMaterial = nullptr;
    Ref<MeshRenderer> meshRenderer;
    bool correctPlatform = false;
    bool prohibitedToVanish = false;
    bool isItCorrectImage = false;
    Ref<Text> letter;
    Ref<Image> imageTask;
    // The colour-blind shape of the tile's colour, lying on the tile; shown only with the setting on
    // and only on levels that are played by colour.
    Ref<Image> colourSymbol;
    Ref<GameObject> positionForCoin;
    bool isItCoinPositionEmpty = true;
    // The coins lying on this tile: they go with it when it dissolves rather than hang in the air.
    std::vector<Ref<GameObject>> coinsOnTile;

    const char* TypeName() const override { return "Platform"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void OnDestroy() override;

    void SetNewMaterial(Material* newMaterial);
    void RenewColourSymbol();
    void SetNewLetter(const std::string* newLetter);  // null clears the label
    void SetNewImage(Sprite* newSprite, bool isItCorrectImage);
    void SetCoinOnPosition(GameObject* coinToSet);
    bool IsItCorrectImage() const { return isItCorrectImage; }
    bool IsItCorrectPlatform() const { return correctPlatform; }
    void SetVanishProhibition(bool state) { prohibitedToVanish = state; }
    void SmoothlyRemoveImage();
    void RemoveCurrentPlatform(float delay);
    void ScaleCurrentPlatform(float timeForScaling, float targetScale);
    bool CompareTextContent(int32_t correctAnswer) const;

private:
    static void FaceUp(Transform& onTop);
    // The tile's depth: its scale along its local z, which points up.
    float Depth() const { return GetTransform().GetLocalScale().z; }
    void SetDepth(float z) {
        const Vector3& s = GetTransform().GetLocalScale();
        GetTransform().SetLocalScale({s.x, s.y, z});
    }
    // The end of a task animates every tile in one frame; what that needs is made with the floor.
    void PrepareForTheEnd();
    void PrepareCopyOf(const Material* asset);

    // The material whose copy, made ready for this tile's dissolve, still waits on its shelf; only
    // its address is used, so a material freed before the tile does no harm.
    const Material* preparedCopyOf = nullptr;
};

// Whether a tile's text reads as exactly this whole number ("7", "-3", "+12"); what a sum level
// counts as the answer.
bool TextIsNumber(const std::string& text, int32_t number);

// The tile a runner touched when it is a tile with a label, and the label's first character:
// what a word level counts as stepping on a letter.
Platform* LabelledTileTouched(const GameObject* touched, char& firstCharacter);

}  // namespace tf
