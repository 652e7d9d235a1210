#include "platform/tween/Tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

namespace tf {

namespace {

// Tweens live in pooled blocks: an event that starts dozens of them at once reuses the blocks of
// the ones that finished before.
template <class T, class... Args>
std::shared_ptr<T> MakePooled(Args&&... args) {
    return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<Args>(args)...);
}

// Room for `want` elements; grown by doubling, so that a floor reserving tile by tile does not
// move the list once per tile.
template <class V>
void ReserveGrowing(V& list, std::size_t want) {
    if (list.capacity() < want) list.reserve(std::max(want, 2 * list.capacity()));
}

// Durations and delays come from content: anything negative or not a number counts as 0.
double NonNegative(float seconds) { return seconds > 0 ? static_cast<double>(seconds) : 0.0; }

// a·(1−t) + b·t lands exactly on a at t = 0 and on b at t = 1.
float Mix(float a, float b, float t) { return a * (1 - t) + b * t; }
Vector2 Mix(const Vector2& a, const Vector2& b, float t) { return a * (1 - t) + b * t; }
Vector3 Mix(const Vector3& a, const Vector3& b, float t) { return a * (1 - t) + b * t; }
Color Mix(const Color& a, const Color& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
Quaternion Mix(const Quaternion& a, const Quaternion& b, float t) {
    if (t == 0) return a;
    if (t == 1) return b;
    return SlerpUnclamped(a, b, t);
}

// Drives the eased progress into a caller's function.
class ProgressTween final : public Tween {
public:
    ProgressTween(double duration, InlineFunction<void(float)> apply, InlineFunction<void()> onStart)
        : Tween(duration), apply(std::move(apply)), onStart(std::move(onStart)) {}

private:
    void OnStart() override {
        if (onStart) onStart();
    }
    void Apply(float eased) override {
        if (apply) apply(eased);
    }

    InlineFunction<void(float)> apply;
    InlineFunction<void()> onStart;
};

// Reads the start value through a getter when it starts, then writes blends towards `end`.
template <class T, class SetArg>
class ValueTween final : public Tween {
public:
    ValueTween(double duration, InlineFunction<T()> getter, InlineFunction<void(SetArg)> setter, const T& end)
        : Tween(duration), getter(std::move(getter)), setter(std::move(setter)), start(end), end(end) {}

private:
    void OnStart() override {
        if (getter) start = getter();
    }
    void Apply(float eased) override {
        if (setter) setter(Mix(start, end, eased));
    }

    InlineFunction<T()> getter;
    InlineFunction<void(SetArg)> setter;
    T start;
    T end;
};

Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

// Moves through the start position and the given points at constant speed along the path.
class PathTween final : public Tween {
public:
    PathTween(double duration, InlineFunction<Vector3()> getter, InlineFunction<void(const Vector3&)> setter,
              std::vector<Vector3> points, PathType type, int resolution)
        : Tween(duration),
          getter(std::move(getter)),
          setter(std::move(setter)),
          points(std::move(points)),
          type(type),
          resolution(std::max(resolution, 1)) {}

private:
    // The working vectors are members so that a path played again (a loop, a restart) reuses
    // their storage instead of allocating it anew.
    void OnStart() override {
        control.clear();
        control.push_back(getter ? getter() : (points.empty() ? Vector3(0) : points.front()));
        control.insert(control.end(), points.begin(), points.end());
        // A curve through two points is the straight segment between them.
        if (type == PathType::CatmullRom && control.size() >= 3) {
            path.clear();
            path.push_back(control.front());
            const std::size_t last = control.size() - 1;
            for (std::size_t i = 0; i < last; ++i) {
                const Vector3& p0 = control[i == 0 ? 0 : i - 1];
                const Vector3& p3 = control[std::min(i + 2, last)];
                for (int j = 1; j < resolution; ++j) {
                    const float u = static_cast<float>(j) / static_cast<float>(resolution);
                    path.push_back(CatmullRom(p0, control[i], control[i + 1], p3, u));
                }
                path.push_back(control[i + 1]);
            }
        } else {
            path.assign(control.begin(), control.end());
        }
        lengths.assign(path.size(), 0.0f);
        for (std::size_t i = 1; i < path.size(); ++i) lengths[i] = lengths[i - 1] + glm::length(path[i] - path[i - 1]);
    }

    void Apply(float eased) override {
        if (!setter || path.empty()) return;
        const float total = lengths.back();
        if (eased <= 0 || total <= 0) {
            setter(eased <= 0 ? path.front() : path.back());
            return;
        }
        if (eased >= 1) {
            setter(path.back());
            return;
        }
        const float distance = eased * total;
        // First point whose distance from the start exceeds `distance`: the segment ends there.
        const auto it = std::upper_bound(lengths.begin(), lengths.end(), distance);
        const std::size_t i = static_cast<std::size_t>(it - lengths.begin());
        if (i >= path.size()) {
            setter(path.back());
            return;
        }
        const float segment = lengths[i] - lengths[i - 1];
        const float t = segment > 0 ? (distance - lengths[i - 1]) / segment : 1.0f;
        setter(Mix(path[i - 1], path[i], t));
    }

    InlineFunction<Vector3()> getter;
    InlineFunction<void(const Vector3&)> setter;
    std::vector<Vector3> points;
    PathType type;
    int resolution;
    std::vector<Vector3> control;  // the start and the given points
    std::vector<Vector3> path;
    std::vector<float> lengths;  // distance along the path to each point
};

// A callback step of a sequence: an instant whose completion is the callback.
class CallbackStep final : public Tween {
public:
    explicit CallbackStep(InlineFunction<void()> callback) : Tween(0) { OnComplete(std::move(callback)); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tween

Tween::Tween(double duration) : duration(duration > 0 ? duration : 0) {}

Tween::~Tween() = default;

Tween& Tween::SetEase(Ease value) {
    ease = value;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    assert(!nested && "a tween's timing is fixed once it is inside a sequence");
    if (!nested) delay = NonNegative(seconds);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    assert(!nested && "a tween's timing is fixed once it is inside a sequence");
    if (nested) return *this;
    loops = count < 0 ? -1 : std::max(count, 1);
    loopType = type;
    return *this;
}

Tween& Tween::OnComplete(InlineFunction<void()> callback) {
    onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(InlineFunction<void()> callback) {
    onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::SetRealTime(bool value) {
    realTime = value;
    return *this;
}

Tween& Tween::SetOwner(uint64_t value) {
    owner = value;
    return *this;
}

Tween& Tween::SetTarget(const void* value) {
    target = value;
    return *this;
}

double Tween::FullDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay + duration * loops;
}

void Tween::Kill(bool complete) {
    restartPending = false;  // a kill after a restart asked in the same update wins
    if (killed) return;
    // From inside this tween's own callbacks the jump to the end runs within the walk in progress;
    // that walk stops as soon as it sees the tween killed.
    if (complete && !completed) Complete();
    killed = true;
    OnKill();
}

void Tween::Complete() {
    double end = FullDuration();
    if (std::isinf(end)) {
        const double played = std::max(position - delay, 0.0);
        const double cycles = duration > 0 ? std::max(std::ceil(played / duration), 1.0) : 1.0;
        end = delay + cycles * duration;
    }
    GoTo(end, false);
    if (!killed && !completed) {
        completed = true;
        FireComplete();
    }
}

void Tween::Rewind() {
    restartPending = false;
    position = 0;
    started = false;
    completed = false;
    killed = false;
    if (Sequence* sequence = AsSequence()) {
        sequence->lastCycle = -1;
        for (const Sequence::Step& step : sequence->steps) step.tween->Rewind();
    }
}

void Tween::FireComplete() {
    if (!onComplete) return;
    // Held aside while it runs, so that a callback replacing this tween's callback cannot destroy
    // the one still executing.
    InlineFunction<void()> callback = std::move(onComplete);
    onComplete = nullptr;
    callback();
    if (!onComplete) onComplete = std::move(callback);
}

void Tween::GoTo(double to, bool silent) {
    if (killed) return;
    const bool outerWalk = walking;
    walking = true;
    GoToWalking(to, silent);
    walking = outerWalk;
}

void Tween::GoToWalking(double to, bool silent) {
    const double full = FullDuration();
    if (to > full) to = full;
    const double from = position;
    const bool forward = to >= from;
    position = to;

    bool rendered = false;
    if (to < delay) {
        // Moved back before its start (a parent sequence rewinding): show the start state.
        if (started && from >= delay) {
            WalkCycles(from - delay, 0, false, silent);
            rendered = true;
        }
    } else if (!started) {
        started = true;
        OnStart();
        WalkCycles(0, to - delay, true, silent);
        rendered = true;
    } else if (to != from) {
        WalkCycles(std::max(from, delay) - delay, to - delay, forward, silent);
        rendered = true;
    }

    if (!killed && rendered && !silent && onUpdate) onUpdate();
    if (!killed) {
        if (to < full) {
            completed = false;
        } else if (forward && !completed) {
            completed = true;
            if (!silent) FireComplete();
        }
    }
}

void Tween::WalkCycles(double from, double to, bool forward, bool silent) {
    if (duration <= 0) {
        if (forward) {
            RenderCycle(0, 0, 0, silent);
        } else if (!AsSequence()) {
            Apply(EaseValue(ease, 0));
        }
        return;
    }
    const int64_t lastCycle = loops < 0 ? std::numeric_limits<int64_t>::max() : loops - 1;
    if (forward) {
        int64_t k = std::min(static_cast<int64_t>(std::floor(from / duration)), lastCycle);
        for (;;) {
            const double cycleStart = static_cast<double>(k) * duration;
            const double cycleEnd = cycleStart + duration;
            RenderCycle(k, std::max(from, cycleStart) - cycleStart, std::min(to, cycleEnd) - cycleStart, silent);
            if (killed || to <= cycleEnd || k >= lastCycle) return;
            ++k;
        }
    }
    int64_t k = std::clamp(static_cast<int64_t>(std::ceil(from / duration)) - 1, int64_t{0}, lastCycle);
    for (;;) {
        const double cycleStart = static_cast<double>(k) * duration;
        RenderCycle(k, std::min(from, cycleStart + duration) - cycleStart, std::max(to, cycleStart) - cycleStart,
                    silent);
        if (killed || to >= cycleStart || k <= 0) return;
        --k;
    }
}

void Tween::RenderCycle(int64_t cycle, double from, double to, bool silent) {
    double fraction = duration > 0 ? std::clamp(to / duration, 0.0, 1.0) : 1.0;
    if (IsYoyoCycle(cycle)) fraction = 1 - fraction;
    Apply(EaseValue(ease, static_cast<float>(fraction)));
}

template <class Match>
int Tween::KillWhere(const Match& match, bool complete) {
    if (killed && !restartPending) return 0;
    if (match(*this)) {
        Kill(complete);
        return 1;
    }
    int count = 0;
    if (Sequence* sequence = AsSequence()) {
        for (std::size_t i = 0; i < sequence->steps.size(); ++i) {
            count += sequence->steps[i].tween->KillWhere(match, complete);
        }
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Sequence

Sequence::Sequence(Token) : Tween(0) {}

void Sequence::Add(double start, Tween& tween) {
    assert(!started && !nested && "steps are added before the sequence plays or joins another sequence");
    assert(&tween != this && !tween.nested && !tween.started && "a step is a fresh tween of its own");
    assert(tween.loops >= 0 && "an endless tween cannot be a step of a sequence");
    if (started || nested || &tween == this || tween.nested || tween.started || tween.loops < 0) return;
    tween.nested = true;
    const auto at = std::upper_bound(steps.begin(), steps.end(), start,
                                     [](double value, const Step& step) { return value < step.start; });
    steps.insert(at, Step{start, tween.shared_from_this()});
    lastStepStart = start;
    duration = std::max(duration, start + tween.FullDuration());
}

Sequence& Sequence::Append(Tween& tween) {
    Add(duration, tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    Add(lastStepStart, tween);
    return *this;
}

Sequence& Sequence::Insert(float atTime, Tween& tween) {
    Add(NonNegative(atTime), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    assert(!started && !nested && "steps are added before the sequence plays or joins another sequence");
    if (started || nested) return *this;
    lastStepStart = duration;
    duration += NonNegative(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(InlineFunction<void()> callback) {
    auto step = MakePooled<CallbackStep>(std::move(callback));
    Add(duration, *step);
    return *this;
}

void Sequence::RenderCycle(int64_t cycle, double from, double to, bool silent) {
    if (cycle != lastCycle) {
        if (lastCycle >= 0) {
            if (loopType == LoopType::Restart) {
                if (cycle > lastCycle) {
                    // Back to the start of the timeline: every step shows its start state again.
                    for (std::size_t i = steps.size(); i-- > 0;) steps[i].tween->GoTo(-1, true);
                } else {
                    for (const Step& step : steps) step.tween->GoTo(step.tween->FullDuration(), true);
                }
            }
            // Every cycle passes its steps anew, so their completions may fire again.
            for (const Step& step : steps) step.tween->completed = false;
        }
        lastCycle = cycle;
    }
    const bool reversed = IsYoyoCycle(cycle);
    Walk(reversed ? duration - from : from, reversed ? duration - to : to, silent);
}

// Moves the timeline from `from` to `to`, stopping at every step's start and end on the way, so that
// steps see time pass in the order it happens and a finished step leaves its end state before the
// next one captures its start.
void Sequence::Walk(double from, double to, bool silent) {
    double at = from;
    if (to >= from) {
        for (;;) {
            double next = to;
            for (const Step& step : steps) {
                const double end = step.start + step.tween->FullDuration();
                if (step.start > at && step.start < next) next = step.start;
                if (end > at && end < next) next = end;
            }
            for (const Step& step : steps) {
                if (step.start > next) break;
                Tween& tween = *step.tween;
                if (tween.killed || (tween.completed && tween.position >= tween.FullDuration())) continue;
                tween.GoTo(next - step.start, silent);
                if (killed) return;
            }
            if (next >= to) return;
            at = next;
        }
    }
    for (;;) {
        double next = to;
        for (const Step& step : steps) {
            const double end = step.start + step.tween->FullDuration();
            if (step.start < at && step.start > next) next = step.start;
            if (end < at && end > next) next = end;
        }
        for (std::size_t i = steps.size(); i-- > 0;) {
            const Step& step = steps[i];
            Tween& tween = *step.tween;
            const double local = next - step.start;
            if (tween.killed || tween.position <= local) continue;
            tween.GoTo(local, silent);
            if (killed) return;
        }
        if (next <= to) return;
        at = next;
    }
}

void Sequence::OnKill() {
    for (const Step& step : steps) step.tween->Kill(false);
}

// ---------------------------------------------------------------------------------------------
// TweenManager

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() { KillAll(false); }

void TweenManager::Register(const std::shared_ptr<Tween>& tween) {
    tween->listed = true;
    (updating ? created : running).push_back(tween);
}

bool TweenManager::Restart(Tween& tween) {
    if (tween.nested) return false;
    if (!tween.listed) {
        tween.Rewind();
        Register(tween.shared_from_this());
    } else if (updating || tween.walking) {
        // It may be the tween being walked (a lap restarting itself from its completion): rewinding
        // under the walk would let it play on, so the rewind waits for the end of an update.
        tween.restartPending = true;
    } else {
        tween.Rewind();
    }
    return true;
}

std::shared_ptr<Tween> TweenManager::TweenProgress(float duration, InlineFunction<void(float)> apply,
                                                   InlineFunction<void()> onStart) {
    auto tween = MakePooled<ProgressTween>(NonNegative(duration), std::move(apply), std::move(onStart));
    Register(tween);
    return tween;
}

std::shared_ptr<Tween> TweenManager::TweenFloat(InlineFunction<float()> getter, InlineFunction<void(float)> setter,
                                                float end, float duration) {
    assert(getter && setter);
    auto tween =
        MakePooled<ValueTween<float, float>>(NonNegative(duration), std::move(getter), std::move(setter), end);
    Register(tween);
    return tween;
}

std::shared_ptr<Tween> TweenManager::TweenVector2(InlineFunction<Vector2()> getter,
                                                  InlineFunction<void(const Vector2&)> setter, const Vector2& end,
                                                  float duration) {
    assert(getter && setter);
    auto tween = MakePooled<ValueTween<Vector2, const Vector2&>>(NonNegative(duration), std::move(getter),
                                                                        std::move(setter), end);
    Register(tween);
    return tween;
}

std::shared_ptr<Tween> TweenManager::TweenVector3(InlineFunction<Vector3()> getter,
                                                  InlineFunction<void(const Vector3&)> setter, const Vector3& end,
                                                  float duration) {
    assert(getter && setter);
    auto tween = MakePooled<ValueTween<Vector3, const Vector3&>>(NonNegative(duration), std::move(getter),
                                                                        std::move(setter), end);
    Register(tween);
    return tween;
}

std::shared_ptr<Tween> TweenManager::TweenRotation(InlineFunction<Quaternion()> getter,
                                                   InlineFunction<void(const Quaternion&)> setter,
                                                   const Quaternion& end, float duration) {
    assert(getter && setter);
    auto tween = MakePooled<ValueTween<Quaternion, const Quaternion&>>(NonNegative(duration), std::move(getter),
                                                                              std::move(setter), end);
    Register(tween);
    return tween;
}

std::shared_ptr<Tween> TweenManager::TweenColor(InlineFunction<Color()> getter,
                                                InlineFunction<void(const Color&)> setter, const Color& end,
                                                float duration) {
    assert(getter && setter);
    auto tween = MakePooled<ValueTween<Color, const Color&>>(NonNegative(duration), std::move(getter),
                                                                    std::move(setter), end);
    Register(tween);
    return tween;
}

std::shared_ptr<Tween> TweenManager::TweenPath(InlineFunction<Vector3()> getter,
                                               InlineFunction<void(const Vector3&)> setter, std::vector<Vector3> points,
                                               float duration, PathType type, int resolution) {
    assert(getter && setter);
    auto tween = MakePooled<PathTween>(NonNegative(duration), std::move(getter), std::move(setter),
                                             std::move(points), type, resolution);
    Register(tween);
    return tween;
}

std::shared_ptr<Sequence> TweenManager::CreateSequence() {
    auto sequence = MakePooled<Sequence>(Sequence::Token{});
    Register(sequence);
    return sequence;
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    assert(!updating && "Update is not re-entrant");
    const double gameDt = scaledDt > 0 ? scaledDt : 0.0;
    const double realDt = unscaledDt > 0 ? unscaledDt : 0.0;
    updating = true;
    // New tweens go to `created` and kills only mark, so `running` keeps its shape during the walk.
    for (std::size_t i = 0; i < running.size(); ++i) {
        Tween& tween = *running[i];
        if (!tween.IsActive() || tween.nested) continue;
        tween.GoTo(tween.position + (tween.realTime ? realDt : gameDt), false);
    }
    updating = false;

    std::erase_if(running, [](const std::shared_ptr<Tween>& t) {
        if (t->restartPending) t->Rewind();
        const bool gone = !t->IsActive() || t->nested;
        if (gone) t->listed = false;
        return gone;
    });
    for (std::shared_ptr<Tween>& tween : created) {
        if (tween->restartPending) tween->Rewind();
        if (tween->IsActive() && !tween->nested) {
            running.push_back(std::move(tween));
        } else {
            tween->listed = false;
        }
    }
    created.clear();
}

template <class Match>
int TweenManager::KillWhere(const Match& match, bool complete) {
    // Completing a tween runs callbacks that may create tweens: walk by index over the tweens that
    // existed when the kill was asked for, holding each while it is killed.
    int count = 0;
    for (std::vector<std::shared_ptr<Tween>>* list : {&running, &created}) {
        const std::size_t n = list->size();
        for (std::size_t i = 0; i < n && i < list->size(); ++i) {
            std::shared_ptr<Tween> tween = (*list)[i];
            if (!tween->nested) count += tween->KillWhere(match, complete);
        }
    }
    return count;
}

int TweenManager::KillByOwner(uint64_t owner, bool complete) {
    if (owner == 0) return 0;
    return KillWhere([owner](const Tween& t) { return t.owner == owner; }, complete);
}

int TweenManager::KillByTarget(const void* target, bool complete) {
    if (!target) return 0;
    return KillWhere([target](const Tween& t) { return t.target == target; }, complete);
}

void TweenManager::KillAll(bool complete) {
    KillWhere([](const Tween&) { return true; }, complete);
}

void TweenManager::Reserve(std::size_t count) {
    // A shared object made by allocate_shared sits after its two counts and the control block's
    // table pointer, in one block.
    constexpr std::size_t kControl = 2 * sizeof(void*);
    for (const std::size_t bytes :
         {sizeof(ProgressTween), sizeof(ValueTween<float, float>), sizeof(ValueTween<Vector2, const Vector2&>),
          sizeof(ValueTween<Vector3, const Vector3&>), sizeof(ValueTween<Quaternion, const Quaternion&>),
          sizeof(ValueTween<Color, const Color&>), sizeof(Sequence), sizeof(CallbackStep)})
        BlockPool::Reserve(bytes + kControl, count);
    // Callbacks too large to sit in place, and the step lists of sequences.
    BlockPool::Reserve(1, count);
    ReserveGrowing(running, running.size() + created.size() + count);
    ReserveGrowing(created, created.size() + count);
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t count = 0;
    for (const auto* list : {&running, &created}) {
        for (const auto& tween : *list) {
            if (tween->IsActive() && !tween->nested) ++count;
        }
    }
    return count;
}

}  // namespace tf
