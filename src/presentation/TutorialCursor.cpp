/*
 * Plays hand hints as looping tweens. A hint method first goes through BeginHint, which stops
 * whatever is running, then places the hand, sets isTutorialActive and starts a lap whose last
 * callback calls the hint again. Update takes a running hint away when the pointer is down, and
 * LateUpdate lays trail dots from the hand's position. The hints share one hand, one tutorialIndex
 * and one inputTimeCounter, the idle time that RepeatTutorial compares with its limit.
 */
#include "presentation/TutorialCursor.h"

#include <algorithm>
#include <string>

#include "core/GameConfig.h"
#include "platform/assets/FieldReader.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tf {

namespace {

// Both overloads skip null, so a hint still runs when some part of the overlay is not set.
void Show(GameObject* object, bool on) {
    if (object) object->SetActive(on);
}
void Show(const Component* widget, bool on) {
    if (widget) widget->GetGameObject()->SetActive(on);
}

// Paths are authored as flat lists of x, y, z triples, the form the content reader knows.
void ReadPath(FieldReader& f, const char* name, std::vector<Vector3>& path) {
    if (!f.Has(name)) return;
    std::vector<float> flat;
    f.Field(name, flat);
    // 7 numbers leave a remainder of 1 and are refused. The old path is cleared only after this
    // check, so a bad list leaves it as it was.
    if (flat.size() % 3 != 0) {
        f.Error(name, "expected x, y, z triples, got " + std::to_string(flat.size()) + " numbers");
        return;
    }
    path.clear();
    for (std::size_t i = 0; i + 2 < flat.size(); i += 3) path.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
}

}  // namespace

void TutorialCursor::Reflect(FieldReader& f) {
    f.Field("handCursor", handCursor);
    f.Field("click", click);
    f.Field("clickCursorBackground", clickCursorBackground);
    f.Field("infinitiveCursorBackground", infinitiveCursorBackground);
    f.Field("trailInfinitive", trailInfinitive);
    f.Field("trailUpDown", trailUpDown);
    f.Field("arrows", arrows);
    ReadPath(f, "infinitiveMotion", infinitiveMotion);
    ReadPath(f, "downMotion", downMotion);
    ReadPath(f, "upMotion", upMotion);
    ReadPath(f, "rightMotion", rightMotion);
    ReadPath(f, "leftMotion", leftMotion);
    ReadPath(f, "rightLeftMotion", rightLeftMotion);
    f.Field("clickTutorialPos", clickTutorialPos);
    f.Field("trailSpacing", trailSpacing);
}

// Without a config hints count as switched off.
bool TutorialCursor::TutorialsEnabled() {
    const GameConfig* config = GameConfig::Instance();
    return config && config->TutorialSettings.isTutorialEnabled;
}

void TutorialCursor::Awake() {
    sequence = Tweens().CreateSequence();
    sequence->SetOwner(OwnerId());
    ShowHand(false);
    // A trail holds a point a dot and one more while the oldest is let go: room made now, so that
    // the hand drawing its figures allocates nothing.
    if (GameObject* dots = trailInfinitive.Get()) infinitiveTrail.points.reserve(dots->Children().size() + 1);
    if (GameObject* dots = trailUpDown.Get()) upDownTrail.points.reserve(dots->Children().size() + 1);
}

void TutorialCursor::Update() {
    const bool enabled = TutorialsEnabled();
    // RemoveTutorial clears isTutorialActive, so a held finger does this once, and the idle count
    // below starts again in this same frame. The hand is hidden by then, so LateUpdate lays no new
    // dots over the cleared trails.
    if (Input::GetPointer() && isTutorialActive && enabled) {
        RemoveTutorial();
        inputTimeCounter = 0;
        ClearTrail(infinitiveTrail, trailInfinitive.Get());
        ClearTrail(upDownTrail, trailUpDown.Get());
    }
    if (enabled && !isTutorialActive) inputTimeCounter += Time::DeltaTime();
}

void TutorialCursor::LateUpdate() {
    FollowHand(infinitiveTrail, trailInfinitive.Get());
    FollowHand(upDownTrail, trailUpDown.Get());
}

// Resets state only and shows nothing; a hint has to be started by its own method. Index 0 is
// Click, so that is what the idle loop would show until another hint has begun.
void TutorialCursor::ActivateTutorial() {
    deactivateTutorial = false;
    isTutorialActive = false;
    tutorialIndex = 0;
    inputTimeCounter = 0;
}

void TutorialCursor::DeactivateTutorial() {
    Show(clickCursorBackground.Get(), false);
    Show(infinitiveCursorBackground.Get(), false);
    RemoveTutorial();
    ClearTrail(infinitiveTrail, trailInfinitive.Get());
    ClearTrail(upDownTrail, trailUpDown.Get());
    Show(trailInfinitive.Get(), false);
    Show(trailUpDown.Get(), false);
    inputTimeCounter = 0;
    // Read by the delayed figure-eight step and by the idle loop. BeginHint does not look at it,
    // so a direct call to a hint method still shows the hint.
    deactivateTutorial = true;
}

void TutorialCursor::RemoveTutorial() {
    Show(clickCursorBackground.Get(), false);
    Show(infinitiveCursorBackground.Get(), false);
    ShowClick(false);
    isTutorialActive = false;
    // Tweens are killed before the hand is moved, since a live path tween would write its own
    // position over the resting place. The target kill also reaches the figure-eight lap, which is
    // never stored in `sequence`.
    if (RectTransform* hand = handCursor.Get()) Tweens().KillByTarget(hand);
    if (sequence) sequence->Kill();
    PlaceHand({0, kRestY, 0});
    ShowHand(false);
    for (const Ref<GameObject>& arrow : arrows) Show(arrow.Get(), false);
}

// On false nothing has been changed and the caller must return at once. On true the hand is hidden
// at rest and isTutorialActive is still false, so each hint sets it itself.
bool TutorialCursor::BeginHint(int32_t kind) {
    if (!TutorialsEnabled()) return false;
    // Also when nothing is marked as on screen: whatever a hint left running is stopped, so the
    // hand never plays two hints at once.
    RemoveTutorial();
    tutorialIndex = kind;
    inputTimeCounter = 0;
    return true;
}

// The start that the tap and the swipes share: the hand comes after a second, tilts and presses.
// Returns the hand's turn before the press, which the hint's end goes back to.
Quaternion TutorialCursor::PressingHand() {
    Ref<TutorialCursor> self(this);
    RectTransform* hand = handCursor.Get();
    pressStart = hand ? hand->GetTransform().GetLocalRotation() : IdentityRotation();
    sequence = NewSequence();
    sequence->AppendInterval(1.0f).AppendCallback([self] {
        if (!self) return;
        // Reads the field, not a captured copy: a replayed tap lap runs this same callback after
        // ClickTutorial has stored a new pressStart.
        self->TurnHand(self->pressStart);
        self->ShowHand(true);
    });
    sequence->Append(HandRotation({0, 0, 10}, 0.3f)).AppendCallback([self] {
        if (self) self->ShowClick(true);
    });
    return pressStart;
}

// One lap lasts 2.1 seconds: 1.0 hidden, 0.3 tilting, 0.5 pressed, 0.3 turning upright. The click
// image shows from 1.3 to 1.8.
void TutorialCursor::ClickTutorial() {
    if (!BeginHint(Click)) return;
    isTutorialActive = true;
    Show(trailInfinitive.Get(), false);
    Show(trailUpDown.Get(), false);
    PlaceHand(clickTutorialPos);
    Show(clickCursorBackground.Get(), true);

    // The tap hint loops for as long as the first start waits for a touch: each lap replays the
    // sequence the first lap built, from the hand's turn at the start of the lap.
    RectTransform* hand = handCursor.Get();
    // The stored lap has its hand as tween target, so with another hand it would escape
    // RemoveTutorial's kill by target; a new one is built then, and also when Restart returns
    // false.
    if (clickLap && clickHand.Get() == hand) {
        pressStart = hand ? hand->GetTransform().GetLocalRotation() : IdentityRotation();
        if (Tweens().Restart(*clickLap)) {
            // `sequence` has to name the lap that is playing, because RemoveTutorial kills through
            // it.
            sequence = clickLap;
            return;
        }
    }
    Ref<TutorialCursor> self(this);
    PressingHand();
    sequence->AppendInterval(0.5f).AppendCallback([self] {
        if (!self) return;
        self->TurnHand(self->pressStart);
        self->ShowClick(false);
    });
    sequence->Append(HandRotation({0, 0, 0}, 0.3f)).AppendCallback([self] {
        if (!self) return;
        self->ShowHand(false);
        self->ClickTutorial();
    });
    clickLap = sequence;
    clickHand = Ref<RectTransform>(hand);
}

void TutorialCursor::DownSwipeTutorial() { SwipeTutorial(DownSwipe, downMotion); }
void TutorialCursor::UpSwipeTutorial() { SwipeTutorial(UpSwipe, upMotion); }
void TutorialCursor::RightSwipeTutorial() { SwipeTutorial(RightSwipe, rightMotion); }
void TutorialCursor::LeftSwipeTutorial() { SwipeTutorial(LeftSwipe, leftMotion); }

// All four swipes share this body and the up-down trail; they differ in path and kind. A lap is
// 1.0 + 0.3 + 0.7 + 0.3 = 2.3 seconds, built anew each time. With an empty path the hand starts
// from the resting place RemoveTutorial gave it.
void TutorialCursor::SwipeTutorial(int32_t kind, const std::vector<Vector3>& path) {
    if (!BeginHint(kind)) return;
    if (!path.empty()) PlaceHand(path.front());
    ClearTrail(upDownTrail, trailUpDown.Get());
    Show(trailInfinitive.Get(), false);
    Show(trailUpDown.Get(), true);
    isTutorialActive = true;

    Ref<TutorialCursor> self(this);
    PressingHand();
    sequence->Append(HandPath(path, 0.7f, false, 10)->SetEase(Ease::InQuad)).AppendCallback([self] {
        if (self) self->ShowClick(false);
    });
    sequence->Append(HandRotation({0, 0, 0}, 0.3f)).AppendCallback([self, kind] {
        if (!self) return;
        self->ShowHand(false);
        // The captured kind leads back through StartHint to the same swipe, which begins the next
        // lap.
        self->StartHint(kind);
    });
}

void TutorialCursor::MoveInfinitiveTutorial() {
    if (!BeginHint(Infinitive)) return;
    const Vector3 from{0, kMotionY, 0};
    PlaceHand(from);
    if (RectTransform* backdrop = infinitiveCursorBackground.Get()) {
        backdrop->anchoredPosition = {from.x, from.y};
        Show(backdrop, true);
    }
    Show(trailUpDown.Get(), false);
    Show(trailInfinitive.Get(), true);
    isTutorialActive = true;
    // BeginHint hid the hand earlier in this same call, so LateUpdate never sees it hidden between
    // laps. The trail is not cleared here either, and its dots run on from one lap into the next.
    ShowHand(true);

    // Each lap starts the hint afresh, so the figure-eight loops until something removes it. The
    // lap's tween is played again rather than made anew, so the endless hint allocates nothing.
    RectTransform* hand = handCursor.Get();
    if (infinitiveLap && lapHand.Get() == hand && lapPath == infinitiveMotion && Tweens().Restart(*infinitiveLap)) return;
    Ref<TutorialCursor> self(this);
    infinitiveLap = HandPath(infinitiveMotion, 2.0f, true, 5);
    infinitiveLap->SetEase(Ease::Linear).OnComplete([self] {
        if (self) self->MoveInfinitiveTutorial();
    });
    lapHand = Ref<RectTransform>(hand);
    lapPath = infinitiveMotion;
}

// The hand is tilted and pressed from the first frame, with no wait before it. BeginHint hides the
// arrows and this call shows them again, so they stay in view from lap to lap.
void TutorialCursor::MoveRightLeftTutorial() {
    if (!BeginHint(RightLeft)) return;
    isTutorialActive = true;
    Show(trailInfinitive.Get(), false);
    Show(trailUpDown.Get(), false);
    PlaceHand({0, kMotionY, 0});
    TurnHand(FromEuler({0, 0, 10}));
    ShowHand(true);
    ShowClick(true);
    for (const Ref<GameObject>& arrow : arrows) Show(arrow.Get(), true);

    Ref<TutorialCursor> self(this);
    sequence = NewSequence();
    sequence->Append(HandPath(rightLeftMotion, 2.0f, true, 5)->SetEase(Ease::Linear));
    sequence->OnComplete([self] {
        if (self) self->MoveRightLeftTutorial();
    });
}

// An unknown index only logs: BeginHint is not reached, so a hint already on screen keeps running.
void TutorialCursor::StartHint(int32_t index) {
    switch (index) {
        case Click: ClickTutorial(); break;
        case DownSwipe: DownSwipeTutorial(); break;
        case Infinitive: MoveInfinitiveTutorial(); break;
        case UpSwipe: UpSwipeTutorial(); break;
        case RightSwipe: RightSwipeTutorial(); break;
        case LeftSwipe: LeftSwipeTutorial(); break;
        case RightLeft: MoveRightLeftTutorial(); break;
        default: Log::Warning("[TutorialCursor] no hint of kind " + std::to_string(index)); break;
    }
}

void TutorialCursor::DelayBeforeInfinitiveMoveTutorial(float delay, Component* owner) {
    // The step may run on another component, so it holds a Ref and tests it before touching the
    // overlay.
    Ref<TutorialCursor> self(this);
    // A level decided during the wait has switched the overlay off: no hint over its result screen.
    auto step = [self] {
        if (TutorialCursor* t = self.Get(); t && !t->deactivateTutorial) t->MoveInfinitiveTutorial();
    };
    (owner ? owner : this)->StartDelayed(delay, std::move(step));
}

// With a repeatTime of 6 a pass comes every 2 seconds, so a hint returns after roughly 6 to 8 idle
// seconds. Each pass schedules the next, so a second call while the loop runs would add a second
// loop.
void TutorialCursor::RepeatTutorial() {
    const GameConfig* config = GameConfig::Instance();
    const float repeatTime = config ? config->TutorialSettings.repeatTime : 0;
    Ref<TutorialCursor> self(this);
    StartDelayed(
        repeatTime / 3,
        [self, repeatTime] {
            TutorialCursor* t = self.Get();
            if (!t) return;
            if (TutorialsEnabled() && !t->isTutorialActive && t->inputTimeCounter >= repeatTime) {
                // Reset even when a finger is down, so a touch at this moment puts the hint off by
                // a whole repeatTime.
                t->inputTimeCounter = 0;
                if (!Input::GetPointer()) t->StartHint(t->tutorialIndex);
            }
            // Tested only when a pass runs: switching the overlay off and on again between two
            // passes leaves the loop going.
            if (!t->deactivateTutorial) t->RepeatTutorial();
        },
        true);
}

void TutorialCursor::ShowHand(bool on) { Show(handCursor.Get(), on); }
void TutorialCursor::ShowClick(bool on) { Show(click.Get(), on); }

// Takes x and y from the anchored position and z from the transform, the same split PlaceHand
// writes, so a path tween reads back what it wrote.
Vector3 TutorialCursor::HandPosition() const {
    const RectTransform* hand = handCursor.Get();
    if (!hand) return Vector3(0);
    return {hand->anchoredPosition.x, hand->anchoredPosition.y, hand->GetTransform().GetLocalPosition().z};
}

void TutorialCursor::PlaceHand(const Vector3& local) {
    RectTransform* hand = handCursor.Get();
    if (!hand) return;
    hand->anchoredPosition = {local.x, local.y};
    Transform& t = hand->GetTransform();
    // x and y are read after the anchored position is set and written back as they are, so only z
    // changes.
    t.SetLocalPosition({t.GetLocalPosition().x, t.GetLocalPosition().y, local.z});
}

void TutorialCursor::TurnHand(const Quaternion& rotation) {
    if (RectTransform* hand = handCursor.Get()) hand->GetTransform().SetLocalRotation(rotation);
}

std::shared_ptr<Sequence> TutorialCursor::NewSequence() {
    auto s = Tweens().CreateSequence();
    // The hand as target is what lets RemoveTutorial find every tween made by this method,
    // HandRotation and HandPath.
    s->SetOwner(OwnerId()).SetTarget(handCursor.Get());
    return s;
}

std::shared_ptr<Tween> TutorialCursor::HandRotation(const Vector3& degrees, float duration) {
    auto tween = TweenField(Tweens(), handCursor, kLocalRotation, FromEuler(degrees), duration);
    tween->SetOwner(OwnerId()).SetTarget(handCursor.Get());
    return tween;
}

std::shared_ptr<Tween> TutorialCursor::HandPath(const std::vector<Vector3>& path, float duration, bool curved,
                                                int resolution) {
    Ref<TutorialCursor> self(this);
    auto tween = Tweens().TweenPath([self] { return self ? self->HandPosition() : Vector3(0); },
                                    [self](const Vector3& p) {
                                        if (self) self->PlaceHand(p);
                                    },
                                    path, duration, curved ? PathType::CatmullRom : PathType::Linear, resolution);
    tween->SetOwner(OwnerId()).SetTarget(handCursor.Get());
    return tween;
}

void TutorialCursor::ClearTrail(Trail& trail, GameObject* object) {
    // Clearing keeps the vector's capacity, so the room reserved in Awake lasts.
    trail.points.clear();
    if (!object) return;
    for (GameObject* dot : object->Children()) dot->SetActive(false);
}

RectTransform* TutorialCursor::Trail::RectOf(size_t place, GameObject& dot) {
    // The first live rectangle on the dot stays the one a lookup finds while it lives: components
    // are only ever added after it. One found gone, or a dot in a new place, is looked up again.
    if (place < rects.size() && rectOf[place] == &dot)
        if (RectTransform* rect = rects[place].Get(); rect && !rect->IsDestroyed()) return rect;
    RectTransform* rect = dot.GetComponent<RectTransform>();
    // Both lists grow together, which is why testing the size of `rects` alone also covers
    // `rectOf`.
    if (rects.size() <= place) {
        rects.resize(place + 1);
        rectOf.resize(place + 1, nullptr);
    }
    rects[place] = Ref<RectTransform>(rect);
    rectOf[place] = &dot;
    return rect;
}

void TutorialCursor::FollowHand(Trail& trail, GameObject* object) {
    const RectTransform* hand = handCursor.Get();
    if (!object || !object->activeSelf() || !hand || !hand->GetGameObject()->activeSelf()) return;
    const std::vector<GameObject*>& dots = object->Children();
    if (dots.empty()) return;
    const Vector3 at = HandPosition();
    const Vector2 point{at.x, at.y};
    // Dots are laid by distance travelled, not per frame, so a resting hand piles up none.
    const float spacing = std::max(trailSpacing, 1.0f);
    const Vector2 step = trail.points.empty() ? Vector2(0, 0) : point - trail.points.back();
    // Squares are compared, which saves a root. At spacing 22 the limit is 484: a step of (15, 17)
    // gives 514 and lays a point, (15, 15) gives 450 and does not. A longer jump still lays just
    // one.
    if (trail.points.empty() || step.x * step.x + step.y * step.y >= spacing * spacing) {
        trail.points.push_back(point);
        if (trail.points.size() > dots.size()) trail.points.erase(trail.points.begin());
    }
    const std::size_t count = trail.points.size();
    for (std::size_t k = 0; k < dots.size(); ++k) {
        GameObject* dot = dots[k];
        if (k >= count) {
            dot->SetActive(false);
            continue;
        }
        // Dot 0 is the newest; older ones shrink towards the tail.
        const float age = static_cast<float>(k) / static_cast<float>(dots.size());
        // Points run oldest to newest and dots the other way: with 3 points dot 0 takes points[2]
        // and dot 2 takes points[0].
        if (RectTransform* rect = trail.RectOf(k, *dot)) rect->anchoredPosition = trail.points[count - 1 - k];
        dot->transform.SetLocalScale(Vector3(1 - 0.6f * age, 1 - 0.6f * age, 1));
        dot->SetActive(true);
    }
}

}  // namespace tf
