// Tweens: values driven from their current state to an end state over time, through an ease, and
// sequences that chain them on one timeline. A scene's TweenManager advances them once per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/tween/BlockPool.h"
#include "platform/tween/Ease.h"
#include "platform/tween/InlineFunction.h"

namespace tf {

// Restart plays every cycle from the start; Yoyo plays every second cycle backwards.
enum class LoopType { Restart, Yoyo };

// Linear moves along straight segments; CatmullRom along a smooth curve through the same points.
enum class PathType { Linear, CatmullRom };

class Sequence;

// One animation on a timeline: an optional start delay, then `loops` cycles of `duration` seconds.
// It captures its start state when it starts playing (after the delay), not when it is created.
// Options are set right after creation; timing options cannot change once it is inside a sequence.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // count −1 (any negative) loops forever, 0 counts as 1.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Called once, on the update where the last cycle ends (never for endless loops, unless a
    // kill asks for completion).
    Tween& OnComplete(InlineFunction<void()> callback);
    // Called after every update in which the tween rendered a new state (not during its delay).
    Tween& OnUpdate(InlineFunction<void()> callback);
    // Real-time tweens run on the unscaled frame time, so pausing game time does not hold them.
    // Inside a sequence, a tween follows the sequence's clock instead.
    Tween& SetRealTime(bool realTime = true);
    // Instance id of the component that started it (0 = none); the scene kills a component's
    // tweens when it is destroyed.
    Tween& SetOwner(uint64_t owner);
    // What it animates (e.g. the address of a transform), for KillByTarget.
    Tween& SetTarget(const void* target);

    // Stops the tween where it is, or, with complete, jumps to the end state and calls the
    // completion callbacks first. Endless loops complete at the end of their current cycle.
    void Kill(bool complete = false);

    // Not killed and not finished.
    bool IsActive() const { return !killed && !completed; }
    // Active and past its start delay.
    bool IsPlaying() const { return IsActive() && started; }
    bool IsComplete() const { return completed; }

    Ease GetEase() const { return ease; }
    float Delay() const { return static_cast<float>(delay); }
    float Duration() const { return static_cast<float>(duration); }
    int Loops() const { return loops; }
    LoopType GetLoopType() const { return loopType; }
    bool IsRealTime() const { return realTime; }
    uint64_t Owner() const { return owner; }
    const void* Target() const { return target; }
    bool IsInSequence() const { return nested; }
    // Seconds played since the tween was created (or reached by its sequence), delay included.
    float Elapsed() const { return position > 0 ? static_cast<float>(position) : 0.0f; }

protected:
    explicit Tween(double duration);

    // Captures the start state; runs once, when the tween first leaves its delay.
    virtual void OnStart() {}
    // Shows the state at eased progress (0 = start state, 1 = end state; may overshoot).
    virtual void Apply(float eased) {}
    // Renders cycle `cycle`, whose local time moved from `from` to `to` (both in [0, duration]).
    // The default turns the local time into eased progress and calls Apply.
    virtual void RenderCycle(int64_t cycle, double from, double to, bool silent);
    virtual void OnKill() {}
    virtual Sequence* AsSequence() { return nullptr; }

    // Delay plus every cycle; infinite for endless loops.
    double FullDuration() const;
    bool IsYoyoCycle(int64_t cycle) const { return loopType == LoopType::Yoyo && cycle % 2 == 1; }

    Ease ease = Ease::Unset;
    double duration = 0;
    LoopType loopType = LoopType::Restart;

private:
    friend class TweenManager;
    friend class Sequence;

    // Moves the playhead to `target` seconds (delay included), forwards or backwards, rendering
    // every cycle on the way and firing callbacks unless silent. Completion fires going forwards.
    void GoTo(double target, bool silent);
    void GoToWalking(double target, bool silent);
    void WalkCycles(double from, double to, bool forward, bool silent);
    void Complete();
    void FireComplete();
    // Back to the state of a tween just made: before its delay, its start state not yet taken.
    void Rewind();
    template <class Match>
    int KillWhere(const Match& match, bool complete);

    double delay = 0;
    int loops = 1;
    bool realTime = false;
    uint64_t owner = 0;
    const void* target = nullptr;
    InlineFunction<void()> onComplete;
    InlineFunction<void()> onUpdate;

    double position = 0;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool nested = false;
    bool listed = false;          // in one of its manager's lists
    bool restartPending = false;  // restarted during an update: rewinds when the update ends
    bool walking = false;         // its playhead is moving (its callbacks may be running)
};

// Tweens and callbacks on one timeline. Append starts after everything so far, Join together with
// the step added before, Insert at a given time. The sequence drives its steps itself: each captures
// its start state when the timeline reaches it, and leftover time carries from one step into the
// next within an update. Steps must be added before the sequence first plays. Its own timeline runs
// linearly (its ease is not used). Callback steps and the completion callbacks of its steps fire when
// the timeline passes them going forwards; backward cycles of a Yoyo sequence only rewind the values.
class Sequence final : public Tween {
    struct Token {
        explicit Token() = default;
    };

public:
    explicit Sequence(Token);  // made by TweenManager::CreateSequence

    Sequence& Append(Tween& tween);
    Sequence& Append(const std::shared_ptr<Tween>& tween) { return Append(*tween); }
    Sequence& Join(Tween& tween);
    Sequence& Join(const std::shared_ptr<Tween>& tween) { return Join(*tween); }
    Sequence& Insert(float atTime, Tween& tween);
    Sequence& Insert(float atTime, const std::shared_ptr<Tween>& tween) { return Insert(atTime, *tween); }
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(InlineFunction<void()> callback);

    // The options again, returning the sequence so that steps can follow in the same chain.
    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int count, LoopType type = LoopType::Restart) { return Self(Tween::SetLoops(count, type)); }
    Sequence& OnComplete(InlineFunction<void()> callback) { return Self(Tween::OnComplete(std::move(callback))); }
    Sequence& OnUpdate(InlineFunction<void()> callback) { return Self(Tween::OnUpdate(std::move(callback))); }
    Sequence& SetRealTime(bool realTime = true) { return Self(Tween::SetRealTime(realTime)); }
    Sequence& SetOwner(uint64_t owner) { return Self(Tween::SetOwner(owner)); }
    Sequence& SetTarget(const void* target) { return Self(Tween::SetTarget(target)); }

    std::size_t StepCount() const { return steps.size(); }

private:
    friend class Tween;
    friend class TweenManager;
    struct Step {
        double start;
        std::shared_ptr<Tween> tween;
    };

    Sequence& Self(Tween&) { return *this; }
    void Add(double start, Tween& tween);
    void RenderCycle(int64_t cycle, double from, double to, bool silent) override;
    void Walk(double from, double to, bool silent);
    void OnKill() override;
    Sequence* AsSequence() override { return this; }

    std::vector<Step, PoolAllocator<Step>> steps;  // by start time; equal starts in the order they were added
    double lastStepStart = 0;
    int64_t lastCycle = -1;
};

// Every tween of one scene. Update advances game-time tweens by the scaled frame time and real-time
// ones by the unscaled one. Tweens created or killed from callbacks during Update take effect without
// disturbing the walk: new ones first advance on the next Update. An idle update allocates nothing.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();  // kills whatever still runs, so held tweens read as inactive
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The generic core: `apply` receives the eased progress; `onStart` runs when it starts playing.
    std::shared_ptr<Tween> TweenProgress(float duration, InlineFunction<void(float)> apply,
                                         InlineFunction<void()> onStart = {});
    std::shared_ptr<Tween> TweenFloat(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float end,
                                      float duration);
    std::shared_ptr<Tween> TweenVector2(InlineFunction<Vector2()> getter, InlineFunction<void(const Vector2&)> setter,
                                        const Vector2& end, float duration);
    std::shared_ptr<Tween> TweenVector3(InlineFunction<Vector3()> getter, InlineFunction<void(const Vector3&)> setter,
                                        const Vector3& end, float duration);
    // Spherical interpolation along the shorter arc.
    std::shared_ptr<Tween> TweenRotation(InlineFunction<Quaternion()> getter,
                                         InlineFunction<void(const Quaternion&)> setter, const Quaternion& end,
                                         float duration);
    std::shared_ptr<Tween> TweenColor(InlineFunction<Color()> getter, InlineFunction<void(const Color&)> setter,
                                      const Color& end, float duration);
    // Moves from the position at the start through `points` at constant speed along the path's
    // length. A curved path is sampled `resolution` times per segment. Overshooting eases stop at
    // the path's ends.
    std::shared_ptr<Tween> TweenPath(InlineFunction<Vector3()> getter, InlineFunction<void(const Vector3&)> setter,
                                     std::vector<Vector3> points, float duration, PathType type = PathType::Linear,
                                     int resolution = 10);
    std::shared_ptr<Sequence> CreateSequence();

    // Plays a finished or killed tween (or sequence) again from the start, as a new one with the
    // same options and callbacks would: it first advances on the next Update and takes its start
    // state anew. A loop that replays one animation forever uses it instead of making a new tween
    // every lap. Asked during Update or from the tween's own callbacks it takes effect when the
    // (next) update ends, unless the tween is killed before that. False, doing nothing, for a step
    // of a sequence.
    bool Restart(Tween& tween);

    void Update(float scaledDt, float unscaledDt);

    // Kill every tween (also inside sequences) with this owner / target; returns how many.
    // Owner 0 and a null target match nothing.
    int KillByOwner(uint64_t owner, bool complete = false);
    int KillByTarget(const void* target, bool complete = false);
    void KillAll(bool complete = false);

    // Tweens and sequences the manager advances itself that are still active.
    std::size_t ActiveCount() const;

    // Makes room for `count` more tweens (with their callbacks, or as steps of sequences) to be
    // made and run at once without a heap allocation. A level calls it when it is built, for the
    // moment its countdown ends and every tile animates at once.
    void Reserve(std::size_t count);

private:
    void Register(const std::shared_ptr<Tween>& tween);
    template <class Match>
    int KillWhere(const Match& match, bool complete);

    std::vector<std::shared_ptr<Tween>> running;
    std::vector<std::shared_ptr<Tween>> created;  // made during Update; joins `running` afterwards
    bool updating = false;
};

}  // namespace tf
