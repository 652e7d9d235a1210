// The tutorial overlay: an animated hand over the game that shows the player what to do — a tap
// hint before the first level of a run, a figure-eight steering hint at the start of each level,
// and swipe, left-right and idle-repeat hints for the game to use when it needs them. The level
// controller switches it on and off; the first touch of the screen takes a hint away.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "platform/math/Math.h"

namespace tf {

class Image;
class RectTransform;
class Sequence;
class Tween;

class TutorialCursor : public Singleton<TutorialCursor> {
public:
    // Kinds of hint, as stored in `tutorialIndex`.
    enum Hint : int32_t { Click = 0, DownSwipe = 1, Infinitive = 2, UpSwipe = 3, RightSwipe = 4, LeftSwipe = 5, RightLeft = 6 };

    // Where a removed hand rests, and where the steering hints start from (a little higher, so the
    // restart of a loop does not jump the hand by the rest offset).
    static constexpr float kRestY = -340;
    static constexpr float kMotionY = -330;

    Ref<RectTransform> handCursor;
    Ref<Image> click;
    Ref<RectTransform> clickCursorBackground;
    Ref<RectTransform> infinitiveCursorBackground;
    // Trails are rows of dots (the trail object's children) laid along the hand's recent path;
    // the trail object spans the same parent rectangle as the hand, so a dot takes the hand's
    // local position.
    Ref<GameObject> trailInfinitive;
    Ref<GameObject> trailUpDown;
    std::vector<Ref<GameObject>> arrows;
    // Paths in the hand's local space (its anchored position on the overlay canvas; z unused).
    std::vector<Vector3> infinitiveMotion, downMotion, upMotion, rightMotion, leftMotion, rightLeftMotion;
    Vector3 clickTutorialPos{0, -340, 0};
    // Canvas units the hand must travel before a trail lays its next dot.
    float trailSpacing = 22;

    std::shared_ptr<Sequence> sequence;
    bool isTutorialActive = false;
    int32_t tutorialIndex = 0;
    float inputTimeCounter = 0;
    bool deactivateTutorial = false;

    const char* TypeName() const override { return "TutorialCursor"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Update() override;
    // After the frame's tweens, so trails follow where the hand is drawn.
    void LateUpdate() override;

    void ActivateTutorial();
    void DeactivateTutorial();
    void RemoveTutorial();

    void ClickTutorial();
    void DownSwipeTutorial();
    void UpSwipeTutorial();
    void RightSwipeTutorial();
    void LeftSwipeTutorial();
    void MoveInfinitiveTutorial();
    void MoveRightLeftTutorial();

    // Starts the figure-eight hint after `delay` seconds of game time. The wait is a delayed step
    // of `owner` (the level controller passes itself, so a level that is replaced takes its
    // pending hint with it); without an owner the overlay owns it. A wait that ends after the
    // overlay was switched off for the level shows nothing.
    void DelayBeforeInfinitiveMoveTutorial(float delay, Component* owner = nullptr);
    // The idle loop: every repeatTime / 3 seconds of real time, once no hint has been on screen
    // for repeatTime seconds and no finger is down, shows the last hint again. It runs until the
    // overlay is switched off. Nothing in the game starts it today.
    void RepeatTutorial();
    // Starts the hint of kind `index` (the table of `Hint`); other values do nothing.
    void StartHint(int32_t index);

    // Whether the configuration lets hints show at all.
    static bool TutorialsEnabled();

private:
    struct Trail {
        std::vector<Vector2> points;  // newest last
        // Each dot's rectangle as last found, by the dot's place: the trail follows the hand
        // every frame, and a lookup of every dot's rectangle was most of that.
        std::vector<const GameObject*> rectOf;
        std::vector<Ref<RectTransform>> rects;
        RectTransform* RectOf(size_t place, GameObject& dot);
    };

    // The common start of every hint; false when hints are switched off.
    bool BeginHint(int32_t kind);
    void SwipeTutorial(int32_t kind, const std::vector<Vector3>& path);
    void ShowHand(bool on);
    void ShowClick(bool on);
    Vector3 HandPosition() const;
    void PlaceHand(const Vector3& local);
    // Snaps the hand to a rotation, kept in its transform (the widget draws it upright).
    void TurnHand(const Quaternion& rotation);
    std::shared_ptr<Sequence> NewSequence();
    Quaternion PressingHand();
    std::shared_ptr<Tween> HandRotation(const Vector3& degrees, float duration);
    // Along `path` from where the hand is: straight segments, or a smooth curve when `curved`.
    std::shared_ptr<Tween> HandPath(const std::vector<Vector3>& path, float duration, bool curved, int resolution);
    void ClearTrail(Trail& trail, GameObject* object);
    void FollowHand(Trail& trail, GameObject* object);

    Trail infinitiveTrail, upDownTrail;
    // The hand's turn before a press, which a tap or swipe hint goes back to.
    Quaternion pressStart{1, 0, 0, 0};
    // The tap hint's lap, replayed every lap while the hand it was made for stays.
    std::shared_ptr<Sequence> clickLap;
    Ref<RectTransform> clickHand;
    // The figure-eight lap, replayed every lap while the hand and path it was made for stay.
    std::shared_ptr<Tween> infinitiveLap;
    Ref<RectTransform> lapHand;
    std::vector<Vector3> lapPath;
};

}  // namespace tf
