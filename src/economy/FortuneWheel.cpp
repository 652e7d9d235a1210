/*
 * Runs a prize wheel screen from its entrance to the announced win. Enabling the screen resets it
 * and plays the entrance, whose end unlocks the spin button. A press asks a drop source for an
 * item, and the wheel is turned through one of the two StartWheelRotation methods, which both end
 * in Spin. Spin chains two tweens on the disc's rotation and hands over to FinishRotationEffects,
 * which shows the item PressSpin remembered. Deferred callbacks hold a Ref, so they do nothing
 * once the wheel is gone.
 */
#include "economy/FortuneWheel.h"

#include <cmath>
#include <limits>

#include "economy/Item.h"
#include "economy/RailsDrop.h"
#include "economy/RandomItem.h"
#include "economy/StarBurst.h"
#include "economy/WheelDisc.h"
#include "economy/WidgetPlace.h"
#include "platform/assets/FieldReader.h"
#include "platform/random/Random.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "presentation/SoundManager.h"

namespace tf {

namespace {
GameObject* ObjectOf(const Component* c) { return c ? c->GetGameObject() : nullptr; }

// A tween of a widget's anchored position, read when the tween starts playing.

std::shared_ptr<Tween> ScaleWidget(TweenManager& tweens, Ref<RectTransform> rt, float to, float seconds) {
    return TweenField(tweens, rt, kLocalScale, Vector3(to, to, to), seconds);
}
}  // namespace

void FortuneWheel::Reflect(FieldReader& f) {
    f.Field("topSpinner", topSpinner);
    f.Field("spinButton", spinButton);
    f.Field("exitButton", exitButton);
    f.Field("headline", headline);
    f.Field("allFortuneWheel", allFortuneWheel);
    f.Field("wheelRoundsAppearence", wheelRoundsAppearence);
    f.Field("congratulationsEffect", congratulationsEffect);
    f.Field("objectsOneByOne", objectsOneByOne);
    f.Field("rbWheel", rbWheel);
    f.Field("rotCoef", rotCoef);
    f.Field("headLinePos", headLinePos);
    f.Field("headLineDefaultPos", headLineDefaultPos);
    f.Field("firstRotTime", firstRotTime);
    f.Field("rotToEndTime", rotToEndTime);
    f.Field("randomItem", randomItem);
    f.Field("railsDrop", railsDrop);
    f.Field("resultText", resultText);
}

void FortuneWheel::Awake() {
    if (Button* b = spinButton.Get()) {
        Ref<FortuneWheel> self(this);
        b->AddListener([self] {
            if (FortuneWheel* w = self.Get()) w->PressSpin();
        });
    }
    // Runs once, so a change to the item list after Awake does not reach the badges.
    FillSectorIcons();
}

// The disc shows the icon of each sector's item, from the list its spins use.
void FortuneWheel::FillSectorIcons() {
    WheelDisc* disc = rbWheel.Get();
    if (!disc) return;
    const std::vector<const Template*>* items = &objectsOneByOne;
    // PressSpin also prefers railsDrop over randomItem; the two choices must agree, or the badges
    // would show a different list from the one being spun.
    if (RandomItem* r = randomItem.Get(); r && !railsDrop) items = &r->items;
    for (size_t k = 0; k < disc->sectorIcons.size() && k < items->size(); ++k)
        if (Image* badge = disc->sectorIcons[k].Get()) {
            // A sector badge carries the item's picture on a child of its own when it has one.
            GameObject* child = badge->GetGameObject()->GetChild(0);
            Image* icon = child && child->GetComponent<Image>() ? child->GetComponent<Image>() : badge;
            if (const ItemRecord* info = ItemInfo((*items)[k]); info && info->icon) icon->sprite = info->icon;
        }
}

bool FortuneWheel::IsSpinning() const { return spin && spin->IsActive(); }

void FortuneWheel::PressSpin() {
    // A second press during a spin would make the source grant another item.
    if (IsSpinning()) return;
    if (Text* t = resultText.Get()) t->text.clear();
    if (RailsDrop* r = railsDrop.Get()) {
        r->GetItemRailFortuneWheel();
        // Kept until the wheel stops, so the win is not announced while the disc is still turning.
        pendingItem = r->lastDroppedItem;
    } else if (RandomItem* r = randomItem.Get()) {
        r->GetItemFortuneWheel();
        pendingItem = r->lastDroppedItem;
    }
}

void FortuneWheel::StartWheelRotation(int32_t indexDrop, const std::vector<const Template*>& allRandomItems) {
    Spin(indexDrop, static_cast<int32_t>(allRandomItems.size()));
}

void FortuneWheel::StartWheelRotationRails(const Template* findObject) {
    const int32_t id = ItemIdentity(findObject);
    int32_t sector = 0;
    // Compared by identity, not by pointer, so another template with the same itemId matches too;
    // the first match wins.
    for (size_t k = 0; k < objectsOneByOne.size(); ++k)
        if (ItemIdentity(objectsOneByOne[k]) == id) {
            sector = static_cast<int32_t>(k);
            break;
        }
    Spin(sector, static_cast<int32_t>(objectsOneByOne.size()));
}

void FortuneWheel::Spin(int32_t sector, int32_t sectors) {
    // A wheel without sectors cannot say where to stop.
    if (sectors <= 0) return;
    BlockExitButton();
    if (Button* b = spinButton.Get()) b->interactable = false;
    const int32_t seg = 360 / sectors;
    segmentDegree = seg;
    // Keeps the stop away from the sector's edges. With 8 sectors seg is 45 and margin is 675 /
    // 100 = 6 in whole numbers, so the offset is drawn between 6 and 39.
    const int32_t margin = (seg * 15) / 100;
    const int32_t offset = Random::Global().Range(margin, seg - margin);
    Ref<WheelDisc> disc(rbWheel.Get());
    auto get = [disc] { return disc ? disc->rotation : 0.0f; };
    // Each sector's edge passing the pointer is a peg's tick.
    auto set = [disc, seg, peg = std::numeric_limits<int>::min()](float v) mutable {
        if (disc) disc->rotation = v;
        // Numbers the sector at this angle: with seg 45, 44 degrees gives 0 and 46 gives 1, a
        // tick. Rounding down matters below zero, where -10 must give -1 and not 0, or crossing
        // zero would be silent.
        const int now = static_cast<int>(std::floor(v / static_cast<float>(seg)));
        // The first call has no earlier sector to compare with, so it records one without a sound.
        if (peg != std::numeric_limits<int>::min() && now != peg)
            if (SoundManager* sounds = SoundManager::Get()) sounds->PlayWheelTick();
        peg = now;
    };
    const float firstEnd = (disc ? disc->Orientation() : 0.0f) + 360.0f;
    // Four whole turns plus the place in the sector: sector 3 of 8 with offset 20 gives 1440 + 135
    // + 20 = 1595, which faces 155 degrees, inside that sector's 135 to 180.
    const float finalAngle = 1440.0f + static_cast<float>(sector * seg + offset);
    // The StartWheelRotation methods do not check for a running spin, and two sequences would both
    // write the disc's rotation.
    if (spin) spin->Kill();
    Ref<FortuneWheel> self(this);
    spin = Tweens().CreateSequence();
    // SpinDuration() adds up the same two products of time and rotCoef; change one side alone and
    // the exit button unlocks too early or too late.
    spin->Append(Tweens().TweenFloat(get, set, firstEnd, firstRotTime * rotCoef)->SetEase(Ease::InSine));
    spin->Append(Tweens().TweenFloat(get, set, finalAngle, rotToEndTime * rotCoef)->SetEase(Ease::OutSine));
    spin->SetOwner(OwnerId()).OnComplete([self] {
        if (FortuneWheel* w = self.Get()) w->FinishRotationEffects();
    });
}

void FortuneWheel::BlockExitButton() {
    if (Button* b = exitButton.Get()) b->interactable = false;
    Ref<FortuneWheel> self(this);
    StartDelayed(SpinDuration(), [self] {
        if (FortuneWheel* w = self.Get())
            if (Button* b = w->exitButton.Get()) b->interactable = true;
    });
}

void FortuneWheel::FinishRotationEffects() {
    if (WheelDisc* disc = rbWheel.Get()) {
        disc->rotation = disc->Orientation() - 360.0f;
        disc->Layout();
    }
    if (Button* b = spinButton.Get()) b->interactable = true;
    if (StarBurst* e = congratulationsEffect.Get()) e->Play();
    if (SoundManager* sounds = SoundManager::Get()) sounds->PlayWheelStop();
    if (Text* t = resultText.Get(); t && pendingItem) t->text = "You won: " + ItemDisplayName(pendingItem);
    // Cleared so that a later spin not begun by PressSpin cannot announce this item again.
    pendingItem = nullptr;
}

// Kills the sequences before anything else, because a tween still running would overwrite the
// positions and scales set below.
void FortuneWheel::FortuneWheelToDeffault() {
    for (auto* s : {&seqHeadLine, &seq, &spin})
        if (*s) (*s)->Kill();
    for (StarBurst* e : {wheelRoundsAppearence.Get(), congratulationsEffect.Get()})
        if (e) e->Stop();
    if (Button* b = spinButton.Get()) b->interactable = false;
    // A spin cut short by hiding the screen drops the delayed unlock with it; the exit must not
    // stay locked at the next showing.
    if (Button* b = exitButton.Get()) b->interactable = true;
    GameObject* group = ObjectOf(allFortuneWheel.Get());
    // ReadyToSpin moved the button and the pointer out to the screen object; back under the group,
    // they grow with it from zero scale.
    SetParentKeepingPlace(ObjectOf(spinButton.Get()), group);
    SetParentKeepingPlace(ObjectOf(topSpinner.Get()), group);
    if (RectTransform* h = headline.Get()) h->anchoredPosition = {headLineDefaultPos.x, headLineDefaultPos.y};
    if (RectTransform* g = allFortuneWheel.Get()) g->GetTransform().SetLocalScale({0, 0, 0});
    if (Button* b = spinButton.Get()) b->GetTransform().SetLocalScale({1, 1, 1});
    if (Text* t = resultText.Get()) t->text.clear();
    pendingItem = nullptr;
}

void FortuneWheel::FortuneWheelAppearence() {
    FortuneWheelToDeffault();
    TweenManager& tw = Tweens();
    Ref<FortuneWheel> self(this);
    if (headline) {
        const Vector2 pos{headLinePos.x, headLinePos.y};
        seqHeadLine = tw.CreateSequence();
        seqHeadLine->Append(MoveWidget(tw, headline, pos + Vector2(0, -9), 0.5f)->SetEase(Ease::InSine));
        seqHeadLine->Append(MoveWidget(tw, headline, pos, 0.5f * 0.4f)->SetEase(Ease::InSine));
        seqHeadLine->SetOwner(OwnerId());
    }
    seq = tw.CreateSequence();
    // The group swells to 1.1 in one second while the pointer moves alongside, then settles at 1
    // in half a second; only after these 1.5 seconds is the button unlocked.
    if (allFortuneWheel) seq->Append(ScaleWidget(tw, allFortuneWheel, 1.1f, 1.0f)->SetEase(Ease::InSine));
    if (Image* pointer = topSpinner.Get())
        seq->Join(MoveWidget(tw, Ref<RectTransform>(pointer->GetComponent<RectTransform>()), {0, 278}, 1.0f));
    if (allFortuneWheel) seq->Append(ScaleWidget(tw, allFortuneWheel, 1.0f, 0.5f)->SetEase(Ease::InSine));
    seq->SetOwner(OwnerId()).OnComplete([self] {
        if (FortuneWheel* w = self.Get()) w->ReadyToSpin();
    });
}

void FortuneWheel::ReadyToSpin() {
    if (StarBurst* e = wheelRoundsAppearence.Get()) e->Play();
    if (Button* b = spinButton.Get()) b->interactable = true;
    SetParentKeepingPlace(ObjectOf(spinButton.Get()), GetGameObject());
    SetParentKeepingPlace(ObjectOf(topSpinner.Get()), GetGameObject());
}

}  // namespace tf
