// The skin panel of the win screen: every won level reveals a further part of the next hat (a
// silhouette with a grey bar that grows and a percentage that counts up), a full reveal shows it
// in colour and moves on, with a moment of its own (the hat pops in over a glow, under a caption); the panel also puts the worn hat on the player's runner.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Text;
class Image;
class RectTransform;
class Sprite;

// One skin: `id` is the value stored as the claimed skin when it is worn (equal to its position).
struct Skin {
    int32_t id = 0;
    Ref<GameObject> hatOnPlayer;
    Sprite* image = nullptr;
    Sprite* whiteImage = nullptr;

    void Reflect(FieldReader& f);
};

class SkinRevealer : public Component {
public:
    std::vector<Skin> Skins;  // position 0 is the starting look
    int32_t CurrentSkinIndex = 0;
    int32_t SkinPercent = 0;
    int32_t tempPercent = 0;
    Ref<Text> PercentText;
    Ref<RectTransform> GreyRect;
    Ref<Image> SkinImage;
    Ref<Image> WhiteSkinImage;
    Ref<Image> BackgroundWhiteSkinImage;
    float minHeight = 0;
    float maxHeight = 300;
    // The full reveal's moment: a glow behind the coloured hat and a caption, both shown only
    // from a full reveal until the next skin's first reveal step; optional.
    Ref<GameObject> RevealGlow;
    Ref<GameObject> RevealCaption;
    float revealPopTime = 0.6f;  // seconds for the hat, glow and caption to pop in

    const char* TypeName() const override { return "SkinRevealer"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Update() override;

    // Whether a skin follows the stored index.
    bool CheckIfAvailable() const;
    void RevealSkinPercent(int32_t plusSkinPercent);
    void RevealSkinFull();
    void SetCurrentHat();

private:
    void CelebrateFullReveal();
    void HideFullReveal();
};

}  // namespace tf
