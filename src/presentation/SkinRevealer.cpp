/*
 * Moves the player towards the next skin and animates each step. RevealSkinPercent adds to the
 * stored percentage and starts two one-second tweens, one for the bar and one for the number; at
 * 100 or more, the end of the first calls RevealSkinFull, which advances the stored skin index and
 * sets the percentage back to 0. That 0 is also the signal by which the next RevealSkinPercent
 * clears the old reveal and sets up a new silhouette. The hat on the runner follows a separate
 * value, the claimed index, so revealing a skin does not by itself put it on.
 */
#include "presentation/SkinRevealer.h"

#include <algorithm>
#include <string>

#include "core/StorageManager.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/tween/Ease.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/SoundManager.h"

namespace tf {

namespace {

// May be null; the methods that use it then return without changing anything.
StorageManager* Store() { return Singleton<StorageManager>::Instance(); }

void Show(const Component* widget, bool on) {
    if (widget) widget->GetGameObject()->SetActive(on);
}

void ShowSprite(Image* image, Sprite* sprite) {
    if (image) image->sprite = sprite;
}

}  // namespace

void Skin::Reflect(FieldReader& f) {
    f.Field("id", id);
    f.Field("hatOnPlayer", hatOnPlayer);
    f.Field("image", image);
    f.Field("whiteImage", whiteImage);
}

void SkinRevealer::Reflect(FieldReader& f) {
    f.Records("Skins", Skins);
    f.Field("PercentText", PercentText);
    f.Field("GreyRect", GreyRect);
    f.Field("SkinImage", SkinImage);
    f.Field("WhiteSkinImage", WhiteSkinImage);
    f.Field("BackgroundWhiteSkinImage", BackgroundWhiteSkinImage);
    f.Field("minHeight", minHeight);
    f.Field("maxHeight", maxHeight);
    f.Field("RevealGlow", RevealGlow);
    f.Field("RevealCaption", RevealCaption);
    f.Field("revealPopTime", revealPopTime);
}

void SkinRevealer::Awake() {
    HideFullReveal();
    SetCurrentHat();
}

// The counting tween only changes tempPercent; the text is rebuilt from it here each frame.
void SkinRevealer::Update() {
    if (Text* t = PercentText.Get()) t->text = std::to_string(tempPercent) + "%";
}

// With 5 skins, index 3 gives 4 < 5 and one is left; index 4 gives 5 < 5 and none is. An empty
// list also gives false.
bool SkinRevealer::CheckIfAvailable() const {
    StorageManager* store = Store();
    if (!store) return false;
    return store->SkinIndex() + 1 < static_cast<int32_t>(Skins.size());
}

// Two stored values are used here: the skin index picks the panel's pictures, the claimed index
// picks the hat.
void SkinRevealer::SetCurrentHat() {
    StorageManager* store = Store();
    if (!store) return;
    CurrentSkinIndex = store->SkinIndex();
    const int32_t claimed = store->ClaimedSkinIndex();
    // If two skins share an id, the first in the list is worn.
    const Skin* worn = nullptr;
    for (const Skin& s : Skins)
        if (s.id == claimed && !worn) worn = &s;
    // The other hats go off before the worn one goes on, so a hat object shared by two skins still
    // ends up shown. With no match, every hat is off.
    for (const Skin& s : Skins)
        if (&s != worn)
            if (GameObject* hat = s.hatOnPlayer.Get()) hat->SetActive(false);
    if (worn) {
        if (GameObject* hat = worn->hatOnPlayer.Get()) hat->SetActive(true);
    } else {
        Log::Warning("[SkinRevealer] no skin has the claimed id " + std::to_string(claimed));
    }
    const int32_t count = static_cast<int32_t>(Skins.size());
    // Position 0 is the starting look and is not won, so at index 0 the silhouette is that of skin
    // 1. With a single skin that position is out of range and the pictures stay as they were.
    const int32_t silhouette = CurrentSkinIndex == 0 ? 1 : CurrentSkinIndex;
    if (silhouette >= 0 && silhouette < count) {
        ShowSprite(WhiteSkinImage.Get(), Skins[silhouette].whiteImage);
        ShowSprite(BackgroundWhiteSkinImage.Get(), Skins[silhouette].whiteImage);
    }
    if (CurrentSkinIndex >= 0 && CurrentSkinIndex < count) ShowSprite(SkinImage.Get(), Skins[CurrentSkinIndex].image);
}

void SkinRevealer::RevealSkinPercent(int32_t plusSkinPercent) {
    StorageManager* store = Store();
    if (!store) return;
    SkinPercent = store->SkinPercent();
    if (SkinPercent == 0) {
        // A new skin: its silhouette behind an empty bar.
        HideFullReveal();
        Show(PercentText.Get(), true);
        Show(SkinImage.Get(), false);
        const int32_t next = CurrentSkinIndex + 1;
        if (next >= 0 && next < static_cast<int32_t>(Skins.size())) {
            ShowSprite(WhiteSkinImage.Get(), Skins[next].whiteImage);
            ShowSprite(BackgroundWhiteSkinImage.Get(), Skins[next].whiteImage);
        }
        if (RectTransform* rect = GreyRect.Get()) {
            Show(rect, true);
            // The first step of a skin grows from zero height, whatever height the last skin's bar
            // ended at.
            rect->sizeDelta.y = 0;
        }
    }
    SkinPercent += plusSkinPercent;
    // Stored before the animation starts, so leaving the screen halfway loses none of the
    // percentage.
    store->SkinPercent(SkinPercent);
    // The number counts up from 0 at every step, while the bar goes on from its present height.
    tempPercent = 0;

    const bool reachedFull = SkinPercent >= 100;
    Ref<SkinRevealer> self(this);
    if (RectTransform* rect = GreyRect.Get()) {
        // The clamp keeps the bar within maxHeight when the sum passes 100: 80 + 30 = 110 gives
        // 1.0. With heights of 0 and 300, a total of 50 gives 150.
        const float fraction = std::clamp(static_cast<float>(SkinPercent) / 100.0f, 0.0f, 1.0f);
        const Vector2 end{rect->sizeDelta.x, minHeight + (maxHeight - minHeight) * fraction};
        auto grow = TweenField(Tweens(), Ref<RectTransform>(rect), &RectTransform::sizeDelta, end, 1.0f);
        grow->SetOwner(OwnerId()).SetTarget(rect);
        if (reachedFull)
            grow->OnComplete([self] {
                if (SkinRevealer* s = self.Get()) s->RevealSkinFull();
            });
    } else if (reachedFull) {
        // Without a bar the reveal still completes on the same beat.
        Tweens().TweenProgress(1.0f, [](float) {})->SetOwner(OwnerId()).OnComplete([self] {
            if (SkinRevealer* s = self.Get()) s->RevealSkinFull();
        });
    }
    // The cast drops the fraction, so 39.9 still shows as 39 and the number arrives only as the
    // tween ends. The address of tempPercent serves as this tween's target, which keeps it apart
    // from the bar's tween.
    Tweens()
        .TweenFloat([self] { return self ? static_cast<float>(self->tempPercent) : 0.0f; },
                    [self](float v) {
                        if (self) self->tempPercent = static_cast<int32_t>(v);
                    },
                    static_cast<float>(SkinPercent), 1.0f)
        ->SetOwner(OwnerId())
        .SetTarget(&tempPercent);
}

// Called when the one-second animation ends, so the stored index moves on only then. When the last
// skin has been reached, the range check below skips the next silhouette.
void SkinRevealer::RevealSkinFull() {
    StorageManager* store = Store();
    if (!store) return;
    store->SkinIndex(store->SkinIndex() + 1);
    CurrentSkinIndex = store->SkinIndex();
    const int32_t count = static_cast<int32_t>(Skins.size());
    if (CurrentSkinIndex >= 0 && CurrentSkinIndex < count) ShowSprite(SkinImage.Get(), Skins[CurrentSkinIndex].image);
    const int32_t next = CurrentSkinIndex + 1;
    if (next >= 0 && next < count) {
        ShowSprite(WhiteSkinImage.Get(), Skins[next].whiteImage);
        ShowSprite(BackgroundWhiteSkinImage.Get(), Skins[next].whiteImage);
    }
    Show(SkinImage.Get(), true);
    Show(GreyRect.Get(), false);
    SetCurrentHat();
    Show(PercentText.Get(), false);
    // Both copies go back to 0; a stored value left at 100 would make the next step count as a
    // continuation and complete at once.
    SkinPercent = 0;
    store->SkinPercent(0);
    CelebrateFullReveal();
}

// Without it a full reveal only swapped one picture for another in the middle of the win screen's
// other animations; the pop and the glow make the new hat the thing the eye goes to.
void SkinRevealer::CelebrateFullReveal() {
    if (SoundManager* sound = SoundManager::Get()) sound->PlaySkinReveal();
    const float pop = std::max(0.0f, revealPopTime);
    auto popIn = [this, pop](GameObject* o, float delay) {
        if (!o) return;
        o->SetActive(true);
        // Shrunk to nothing before the tween starts, or a delayed object would stand at full size
        // until its turn.
        o->transform.SetLocalScale({0, 0, 0});
        // A pop time of zero or less shows the object at full size at once, with no tween.
        if (pop <= 0) {
            o->transform.SetLocalScale({1, 1, 1});
            return;
        }
        // OutBack overshoots full size a little and settles back. The object is the tween's target
        // so that HideFullReveal can stop it by that object.
        TweenField(Tweens(), Ref<GameObject>(o), kLocalScale, {1, 1, 1}, pop)
            ->SetEase(Ease::OutBack)
            .SetDelay(delay)
            .SetOwner(OwnerId())
            .SetTarget(o);
    };
    popIn(SkinImage ? SkinImage->GetGameObject() : nullptr, 0);
    popIn(RevealGlow.Get(), 0);
    // The caption trails the hat and glow by a quarter of the pop time: 0.6 gives a delay of 0.15
    // seconds, so it is done at 0.75.
    popIn(RevealCaption.Get(), pop * 0.25f);
}

// The pops are killed first, since one still running would go on writing the scale that is reset
// below. The hat picture may have been stopped half grown, hence its return to full size; hiding
// it is left to RevealSkinPercent.
void SkinRevealer::HideFullReveal() {
    for (GameObject* o : {RevealGlow.Get(), RevealCaption.Get(), SkinImage ? SkinImage->GetGameObject() : nullptr})
        if (o) Tweens().KillByTarget(o);
    if (GameObject* glow = RevealGlow.Get()) glow->SetActive(false);
    if (GameObject* caption = RevealCaption.Get()) caption->SetActive(false);
    if (Image* picture = SkinImage.Get()) picture->GetGameObject()->transform.SetLocalScale({1, 1, 1});
}

}  // namespace tf
