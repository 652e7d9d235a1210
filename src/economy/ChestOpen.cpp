/*
 * Runs one chest screen from press to reward. Showing the screen restores the closed pose and
 * bounces the headline; a press draws the item first, then starts a tween sequence that squashes
 * the body, lights the inside, shows the item and swings the lid. The button states carry the
 * control: the open button stays off from the press until ChestToDefault, and the exit button
 * comes back after a delay or on hiding. Awake must run before OnEnable, because it records the
 * rest pose that ChestToDefault writes back.
 */
#include "economy/ChestOpen.h"

#include "economy/Item.h"
#include "economy/RailsDrop.h"
#include "economy/RandomItem.h"
#include "economy/StarBurst.h"
#include "economy/WidgetPlace.h"
#include "platform/assets/FieldReader.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "presentation/SoundManager.h"

namespace tf {

void ChestOpen::Reflect(FieldReader& f) {
    f.Field("chestCover", chestCover);
    f.Field("chest", chest);
    f.Field("insideLight", insideLight);
    f.Field("treasureRays", treasureRays);
    f.Field("exitButton", exitButton);
    f.Field("headline", headline);
    f.Field("headlinePos", headlinePos);
    f.Field("headlineDeffaultPos", headlineDeffaultPos);
    f.Field("chestButtonOpen", chestButtonOpen);
    f.Field("chestCoverRotation", chestCoverRotation);
    f.Field("scaleForceChanges", scaleForceChanges);
    f.Field("scalingTime", scalingTime);
    f.Field("openTime", openTime);
    f.Field("randomItem", randomItem);
    f.Field("railsDrop", railsDrop);
    f.Field("rewardIcon", rewardIcon);
    f.Field("rewardText", rewardText);
    f.Field("coverOpenPos", coverOpenPos);
}

void ChestOpen::Awake() {
    if (RectTransform* c = chestCover.Get()) coverRestPos = c->anchoredPosition;
    if (RectTransform* b = chest.Get()) bodyRestScale = b->GetTransform().GetLocalScale();
    // The listeners hold a Ref and look it up at the press, so one that outlives this component
    // does nothing.
    Ref<ChestOpen> self(this);
    if (Button* b = chestButtonOpen.Get())
        b->AddListener([self] {
            if (ChestOpen* c = self.Get()) c->PressOpen();
        });
    // Leaving puts the chest back for the next time.
    if (Button* b = exitButton.Get())
        b->AddListener([self] {
            if (ChestOpen* c = self.Get()) {
                c->ChestToDefault();
                c->HeadlineToDeffault();
            }
        });
}

void ChestOpen::OnEnable() {
    ChestToDefault();
    HeadlineAnimation();
}

void ChestOpen::OnDisable() {
    // A press cut short by hiding drops the delayed unlock with it.
    if (Button* b = exitButton.Get()) b->interactable = true;
}

void ChestOpen::HeadlineAnimation() {
    if (!headline) return;
    if (headlineSeq) headlineSeq->Kill();
    headlineSeq = BounceHeadline(Tweens(), headline, {headlinePos.x, headlinePos.y}, OwnerId());
}

void ChestOpen::HeadlineToDeffault() {
    if (headlineSeq) headlineSeq->Kill();
    if (RectTransform* h = headline.Get()) h->anchoredPosition = {headlineDeffaultPos.x, headlineDeffaultPos.y};
}

void ChestOpen::PressOpen() {
    // The check on interactable keeps a second press from drawing another item while the chest is
    // already open.
    if (Button* b = chestButtonOpen.Get(); !b || !b->interactable) return;
    wonItem = nullptr;
    // With both sources bound the rails win; with neither, the chest still opens but ShowReward
    // shows nothing.
    if (RailsDrop* r = railsDrop.Get()) {
        r->GetItemRailChest();
        wonItem = r->lastDroppedItem;
    } else if (RandomItem* r = randomItem.Get()) {
        r->GetItemChest();
        wonItem = r->lastDroppedItem;
    }
    OpenChest();
}

void ChestOpen::OpenChest() {
    if (SoundManager* sounds = SoundManager::Get()) sounds->PlayChestOpen();
    Ref<ChestOpen> self(this);
    if (Button* b = exitButton.Get()) b->interactable = false;
    // With the default times the exit stays locked for 0.2 * 2 + 0.6 = 1 second, the length of the
    // sequence below.
    StartDelayed(ExitLockTime(), [self] {
        if (ChestOpen* c = self.Get())
            if (Button* b = c->exitButton.Get()) b->interactable = true;
    });
    if (Button* b = chestButtonOpen.Get()) b->interactable = false;
    if (opening) opening->Kill();
    TweenManager& tw = Tweens();
    opening = tw.CreateSequence();
    if (Ref<RectTransform> body = chest) {
        // The second tween returns to this captured scale: (1, 1, 1) shrinks to (0.9, 0.8, 1) by
        // default and comes back.
        const Vector3 s = body->GetTransform().GetLocalScale();
        opening->Append(TweenField(tw, body, kLocalScale, s - scaleForceChanges, scalingTime)->SetEase(Ease::InQuad));
        opening->Append(TweenField(tw, body, kLocalScale, s, scalingTime)->SetEase(Ease::InQuad));
    }
    // Sits between squash and lid, so the light and the item appear as the lid starts to move, 0.4
    // seconds in by default.
    opening->AppendCallback([self] {
        if (ChestOpen* c = self.Get()) {
            if (GameObject* light = c->insideLight.Get()) light->SetActive(true);
            if (StarBurst* rays = c->treasureRays.Get()) rays->Play();
            c->ShowReward();
        }
    });
    if (Ref<RectTransform> lid = chestCover) {
        const Quaternion to = FromEuler(chestCoverRotation);
        opening->Append(TweenField(tw, lid, kLocalRotation, to, openTime)->SetEase(Ease::OutElastic));
        // Joined, not appended, so the slide runs during the turn and ExitLockTime counts openTime
        // once.
        opening->Join(MoveWidget(tw, lid, {coverOpenPos.x, coverOpenPos.y}, openTime)->SetEase(Ease::OutElastic));
    }
    opening->SetOwner(OwnerId());
}

void ChestOpen::ShowReward() {
    if (!wonItem) return;
    if (Image* icon = rewardIcon.Get()) {
        const ItemRecord* info = ItemInfo(wonItem);
        // An item without a record or icon hides the picture, and the text below still names it.
        icon->sprite = info ? info->icon : nullptr;
        icon->GetGameObject()->SetActive(icon->sprite != nullptr);
    }
    if (Text* t = rewardText.Get()) {
        t->text = "You got: " + ItemDisplayName(wonItem);
        t->GetGameObject()->SetActive(true);
    }
}

void ChestOpen::ChestToDefault() {
    // The sequence goes first: left running, it would move the lid and body away from the pose set
    // here.
    if (opening) opening->Kill();
    if (RectTransform* lid = chestCover.Get()) {
        lid->GetTransform().SetLocalRotation(Quaternion(1, 0, 0, 0));
        lid->anchoredPosition = coverRestPos;
    }
    if (RectTransform* body = chest.Get()) body->GetTransform().SetLocalScale(bodyRestScale);
    if (Button* b = chestButtonOpen.Get()) b->interactable = true;
    if (GameObject* light = insideLight.Get()) light->SetActive(false);
    if (StarBurst* rays = treasureRays.Get()) rays->Stop();
    if (Image* icon = rewardIcon.Get()) icon->GetGameObject()->SetActive(false);
    if (Text* t = rewardText.Get()) t->GetGameObject()->SetActive(false);
    wonItem = nullptr;
}

}  // namespace tf
