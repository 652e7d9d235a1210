/*
 * Checks tweens made by a TweenManager whose clock the tests turn by hand: Update takes game
 * seconds first and real seconds second. A tween waits out its delay, reads its start through the
 * getter, writes eased values through the setter, and ends by completing or by being killed. Later
 * tests kill, complete or restart tweens from inside callbacks, where the manager is still walking
 * its tweens, so the order of creation and the split into updates matter. The last groups cover
 * vectors, colours, rotations, paths, bad durations and handles that outlive the manager.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tf {
namespace {

class TweenTest : public testing::Test {
protected:
    // A linear tween of `value` (most tests read positions straight off the clock).
    std::shared_ptr<Tween> ToValue(float end, float duration, Ease ease = Ease::Linear) {
        auto tween = tweens.TweenFloat([this] { return value; }, [this](float v) { value = v; }, end, duration);
        tween->SetEase(ease);
        return tween;
    }

    // Tweens made by ToValue write to the fixture's value through a captured this, so two of them
    // in one test write to the same float.
    TweenManager tweens;
    float value = 0;
};

TEST_F(TweenTest, FloatRunsToItsEndAndCompletesOnce) {
    int completions = 0;
    auto tween = ToValue(10, 1);
    tween->OnComplete([&] { ++completions; });
    EXPECT_TRUE(tween->IsActive());

    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(completions, 0);

    tweens.Update(0.75f, 0.75f);  // overshoots the end: lands exactly on it
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // A value the tween would not leave in place: if a finished tween still wrote, this 3 would
    // turn back into 10.
    value = 3;
    tweens.Update(1, 1);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, NoEaseNamedMeansTheDefaultEase) {
    // Made directly because ToValue names an ease. The default gives 1 - 0.5 * 0.5 = 0.75 of the
    // way, where a linear tween would read 5.
    tweens.TweenFloat([this] { return value; }, [this](float v) { value = v; }, 10, 1);
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 7.5f);  // OutQuad at one half
}

TEST_F(TweenTest, ZeroDurationSetsTheEndOnTheFirstUpdate) {
    int completions = 0;
    ToValue(4, 0)->OnComplete([&] { ++completions; });
    // Creating the tween must not write anything, even with no duration; the jump to 4 belongs to
    // the first update.
    EXPECT_EQ(value, 0);
    tweens.Update(0.016f, 0.016f);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, StartValueIsCapturedAfterTheDelay) {
    int starts = 0;
    // The getter counts its calls, which shows both when the start is read and that it is read
    // once.
    auto tween = tweens.TweenFloat(
        [&] {
            ++starts;
            return value;
        },
        [this](float v) { value = v; }, 10, 1);
    tween->SetEase(Ease::Linear).SetDelay(0.5f);

    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(tween->IsPlaying());
    EXPECT_TRUE(tween->IsActive());
    value = 4;  // changed while the tween waits

    // 0.75 s less the 0.5 s delay leaves 0.25 s, and the time left over from the delay is used in
    // this same update. The start is the 4 written during the wait, giving 5.5.
    tweens.Update(0.5f, 0.5f);  // 0.25 s into the tween
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(tween->IsPlaying());
    EXPECT_FLOAT_EQ(value, 4 + 6 * 0.25f);

    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(value, 7);
}

TEST_F(TweenTest, GameTimeStandsStillWhilePausedAndRealTimeRuns) {
    float real = 0;
    auto game = ToValue(10, 1);
    int gameUpdates = 0;
    game->OnUpdate([&] { ++gameUpdates; });
    tweens.TweenFloat([&] { return real; }, [&](float v) { real = v; }, 10, 1)->SetEase(Ease::Linear).SetRealTime();

    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_FLOAT_EQ(real, 2.5f);
    // Taken as a snapshot so that the check below asks only whether the pause added calls, not how
    // many came before.
    const int updatesBeforePause = gameUpdates;

    // No game time passes in these two updates, so the game tween neither moves nor calls
    // OnUpdate. The real one adds 0.5 and 0.25 to its 0.25 and finishes.
    tweens.Update(0, 0.5f);
    tweens.Update(0, 0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(gameUpdates, updatesBeforePause);
    EXPECT_EQ(real, 10);

    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(value, 5);
}

TEST_F(TweenTest, RestartLoopsReplayFromTheStart) {
    int completions = 0;
    ToValue(10, 1)->SetLoops(3, LoopType::Restart).OnComplete([&] { ++completions; });
    tweens.Update(1.25f, 1.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    tweens.Update(1.5f, 1.5f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    EXPECT_EQ(completions, 0);
    // The total of 3.25 s overshoots the third lap. The tween stays at the end of that lap, 10,
    // and does not wrap to the 2.5 a fourth lap would show.
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    tweens.Update(1, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, YoyoLoopsPlayBackOnEverySecondCycle) {
    int completions = 0;
    ToValue(10, 1, Ease::InQuad)->SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 2.5f);  // InQuad(0.5) = 0.25
    tweens.Update(0.75f, 0.75f);   // 0.25 s into the way back: the curve is played backwards
    EXPECT_FLOAT_EQ(value, 5.625f);  // InQuad(0.75) = 0.5625
    // Two full cycles end where the tween began, so a yoyo with an even count completes on its
    // start value, not on its end value.
    tweens.Update(0.75f, 0.75f);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    int completions = 0;
    // The setters return a reference to the tween, so a chain needs shared_from_this to get back a
    // handle that shares ownership.
    auto tween = ToValue(10, 1)->SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; }).shared_from_this();
    for (int i = 0; i < 13; ++i) tweens.Update(0.25f, 0.25f);  // 3.25 s: cycle 3 runs backwards
    EXPECT_FLOAT_EQ(value, 7.5f);
    // Steps of 0.3 s do not divide the 1 s cycle, so the updates fall on many different points of
    // it, turns included.
    for (int i = 0; i < 400; ++i) tweens.Update(0.3f, 0.3f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(tween->IsActive());
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 10);
}

TEST_F(TweenTest, KillStopsWithoutCompleting) {
    int completions = 0;
    auto tween = ToValue(10, 1);
    tween->OnComplete([&] { ++completions; });
    tweens.Update(0.5f, 0.5f);
    tween->Kill();
    EXPECT_FALSE(tween->IsActive());
    EXPECT_FALSE(tween->IsComplete());
    // Half the duration is still unplayed, so a killed tween that was advanced anyway would reach
    // 10 and complete here.
    tweens.Update(1, 1);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    int completions = 0;
    auto tween = ToValue(10, 1)->SetDelay(2).OnComplete([&] { ++completions; }).shared_from_this();
    tweens.Update(0.5f, 0.5f);  // still waiting
    value = 1;
    // Completing skips what is left of the delay as well as the movement. The second call finds
    // the tween finished and must not call back again.
    tween->Kill(true);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween->IsComplete());
    tween->Kill(true);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, CompletingAnEndlessLoopFinishesItsCurrentCycle) {
    int completions = 0;
    auto tween = ToValue(10, 1)->SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; }).shared_from_this();
    tweens.Update(1.25f, 1.25f);  // on the way back
    // At 1.25 s the tween is in its backward cycle, which ends at 0. Without a last loop to jump
    // to, the end of the current cycle decides the final value.
    tween->Kill(true);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillByOwnerAndByTarget) {
    float a = 0, b = 0, c = 0;
    // Capturing the reference parameter v by reference binds the inner lambdas to the caller's
    // float, so they stay valid after make has returned.
    auto make = [&](float& v) {
        auto tween = tweens.TweenFloat([&v] { return v; }, [&v](float x) { v = x; }, 10, 1);
        tween->SetEase(Ease::Linear);
        return tween;
    };
    int completions = 0;
    make(a)->SetOwner(7).SetTarget(&a);
    make(b)->SetOwner(7).SetTarget(&b).OnComplete([&] { ++completions; });
    make(c)->SetOwner(9).SetTarget(&c);
    tweens.Update(0.5f, 0.5f);

    // An owner of 0 and a null target act as no filter match: both calls return 0 and leave the
    // three tweens running.
    EXPECT_EQ(tweens.KillByOwner(0), 0);
    EXPECT_EQ(tweens.KillByTarget(nullptr), 0);
    EXPECT_EQ(tweens.KillByTarget(&b, true), 1);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.KillByOwner(7), 1);  // only `a` is left of owner 7
    EXPECT_EQ(tweens.ActiveCount(), 1u);

    // a was killed at 5 and stays there, while c goes on to 0.75 s and reads 7.5.
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(a, 5);
    EXPECT_FLOAT_EQ(c, 7.5f);
}

TEST_F(TweenTest, CallbacksMayKillTweensDuringUpdate) {
    float other = 0;
    // Created before first, so it has already moved to 5 in the same update when first's callback
    // kills it; the value expected for it below rests on this order.
    auto second = tweens.TweenFloat([&] { return other; }, [&](float v) { other = v; }, 10, 1);
    second->SetEase(Ease::Linear);
    auto first = ToValue(10, 1);
    int completions = 0;
    first->OnComplete([&] { ++completions; });
    first->OnUpdate([&] {
        if (value >= 5) {
            first->Kill();    // itself, while it runs
            second->Kill();   // and one the walk has already passed
        }
    });
    tweens.Update(0.5f, 0.5f);
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_FLOAT_EQ(other, 5);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbackMayCompleteItsOwnTween) {
    int completions = 0;
    auto tween = ToValue(10, 1);
    tween->OnComplete([&] { ++completions; });
    // The jump to the end happens inside the tween's own update callback. The update must then
    // notice that the tween is finished and not complete it a second time.
    tween->OnUpdate([&] { tween->Kill(true); });
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, TweenStartedFromACallbackAdvancesFromTheNextUpdate) {
    float follow = 0;
    std::shared_ptr<Tween> chained;
    ToValue(1, 0.5f)->OnComplete([&] {
        chained = tweens.TweenFloat([&] { return follow; }, [&](float v) { follow = v; }, 10, 1);
        chained->SetEase(Ease::Linear);
    });
    // The first tween ends at 0.5 s, and the 0.25 s left over is not handed to the chained one,
    // which would otherwise already read 2.5.
    tweens.Update(0.75f, 0.75f);
    ASSERT_TRUE(chained);
    EXPECT_EQ(follow, 0);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(follow, 5);
}

TEST_F(TweenTest, RestartReplaysAFinishedOrKilledTweenLikeANewOne) {
    int completions = 0;
    auto tween = ToValue(10, 1);
    tween->OnComplete([&] { ++completions; });
    tweens.Update(1, 1);
    ASSERT_EQ(completions, 1);
    ASSERT_FALSE(tween->IsActive());

    value = 4;  // the replay takes its start from where the value is now
    ASSERT_TRUE(tweens.Restart(*tween));
    EXPECT_TRUE(tween->IsActive());
    // After a restart the tween is active but waiting, like a new one: it has not read its start
    // yet, and the next update does that.
    EXPECT_FALSE(tween->IsPlaying());
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 7);
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 2);

    // Killed halfway: the replay starts over, not from where the kill left it.
    ASSERT_TRUE(tweens.Restart(*tween));
    // The last run left the value at 10, so this lap goes from 10 to 10. Resuming it after the
    // kill would read 10 below; a true restart reads the 0 written in between and gives 5.
    tweens.Update(0.25f, 0.25f);
    tween->Kill();
    value = 0;
    ASSERT_TRUE(tweens.Restart(*tween));
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, RestartFromItsOwnCompletionWaitsForTheNextUpdate) {
    // As a lap that starts the next lap: like a tween made in the callback, it does not move
    // during the update that finished it, and it is advanced once per update, never twice.
    std::shared_ptr<Tween> lap = ToValue(10, 1);
    int laps = 0;
    // The callback holds lap by reference. A copy of the shared_ptr stored in the tween's own
    // callback would keep the tween alive through itself.
    lap->OnComplete([&] {
        ++laps;
        value = 0;
        tweens.Restart(*lap);
    });
    tweens.Update(1.5f, 1.5f);
    EXPECT_EQ(laps, 1);
    EXPECT_EQ(value, 0);
    for (int i = 0; i < 3; ++i) {
        // Quarter steps give 2.5, 5 and 7.5. If the restart had entered the tween into the walk
        // twice, each step would count double.
        tweens.Update(0.25f, 0.25f);
        EXPECT_FLOAT_EQ(value, 2.5f * static_cast<float>(i + 1));
    }
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(laps, 2);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, SequenceRestartingItselfFromItsLastCallbackLoopsLapByLap) {
    // The lap ends inside the update that reaches it; the next lap starts on the next update
    // with a fresh start value.
    std::shared_ptr<Sequence> lap = tweens.CreateSequence();
    int laps = 0;
    lap->Append(ToValue(1, 0.5f)).AppendCallback([&] {
        ++laps;
        value = -1;
        tweens.Restart(*lap);
    });
    // The lap is 0.5 s long and the extra 0.25 s is dropped, so the value keeps the -1 written by
    // the callback until the next update.
    tweens.Update(0.75f, 0.75f);
    EXPECT_EQ(laps, 1);
    EXPECT_EQ(value, -1);
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(value, 0);  // halfway from -1 to 1
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(laps, 2);
    EXPECT_EQ(tweens.ActiveCount(), 1u);

    // The second lap has just asked for a third, so the sequence is active and waiting here; the
    // kill has to cancel that pending restart.
    lap->Kill();  // between laps, from outside: the loop ends
    tweens.Update(1, 1);
    EXPECT_EQ(laps, 2);
    EXPECT_FALSE(lap->IsActive());
}

TEST_F(TweenTest, RestartFromACompletingKillTakesEffectAfterTheNextUpdate) {
    // Its own completion callback runs inside the kill's jump to the end; replaying there would
    // restart the walk under it.
    std::shared_ptr<Tween> lap = ToValue(10, 1);
    int laps = 0;
    lap->OnComplete([&] {
        ++laps;
        tweens.Restart(*lap);
    });
    tweens.Update(0.5f, 0.5f);
    lap->Kill(true);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(laps, 1);
    value = 0;
    // This update only brings the replay back into play and leaves the value at 0. The one after
    // it advances the tween by 0.5 s, to 5.
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(value, 0);
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(laps, 1);
}

TEST_F(TweenTest, KillAfterARestartInTheSameUpdateWins) {
    auto first = ToValue(1, 0.5f);
    auto other = ToValue(5, 1);
    // Both calls come from one callback in the middle of an update, and the later one decides: the
    // restart must not bring the tween back once the walk is over.
    first->OnComplete([&] {
        tweens.Restart(*other);
        other->Kill();
    });
    other->SetTarget(&value);
    tweens.Update(0.5f, 0.5f);
    EXPECT_FALSE(other->IsActive());
    tweens.Update(0.5f, 0.5f);
    EXPECT_FALSE(other->IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, RestartedSequenceReplaysEveryStepAndAStepCannotRestartAlone) {
    float second = 0;
    std::vector<int> calls;
    auto step = ToValue(1, 0.5f);
    auto seq = tweens.CreateSequence();
    seq->Append(step)
        .AppendCallback([&] { calls.push_back(1); })
        .Append(tweens.TweenFloat([&] { return second; }, [&](float v) { second = v; }, 2, 0.5f)->SetEase(Ease::Linear));
    tweens.Update(1, 1);
    ASSERT_EQ(value, 1);
    ASSERT_EQ(second, 2);
    // A step is played by its sequence, so the manager refuses to restart it alone and returns
    // false.
    EXPECT_FALSE(tweens.Restart(*step));

    // Both values are set back because the replay reads its starts afresh; left at 1 and 2, the
    // steps would have nothing to move through.
    value = 0;
    second = 0;
    ASSERT_TRUE(tweens.Restart(*seq));
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    // The second tween's slot opens at 0.5 s, so at 0.25 s it has not written yet.
    EXPECT_EQ(second, 0);
    tweens.Update(0.75f, 0.75f);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
}

TEST_F(TweenTest, VectorsAndColoursBlendPerComponent) {
    Vector2 anchored(0, 0);
    Vector3 scale(1, 1, 1);
    Color tint(1, 1, 1, 0);
    tweens.TweenVector2([&] { return anchored; }, [&](const Vector2& v) { anchored = v; }, Vector2(100, -50), 1)
        ->SetEase(Ease::Linear);
    tweens.TweenVector3([&] { return scale; }, [&](const Vector3& v) { scale = v; }, Vector3(3, 5, 1), 1)
        ->SetEase(Ease::Linear);
    // Half way, green goes from 1 to 0.75 on its way to 0.5, and blue stays at 1 because its start
    // equals its end.
    tweens.TweenColor([&] { return tint; }, [&](const Color& c) { tint = c; }, Color(0, 0.5f, 1, 1), 1)
        ->SetEase(Ease::Linear);

    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(anchored.x, 50);
    EXPECT_FLOAT_EQ(anchored.y, -25);
    EXPECT_FLOAT_EQ(scale.x, 2);
    EXPECT_FLOAT_EQ(scale.y, 3);
    EXPECT_FLOAT_EQ(scale.z, 1);
    EXPECT_FLOAT_EQ(tint.r, 0.5f);
    EXPECT_FLOAT_EQ(tint.g, 0.75f);
    EXPECT_FLOAT_EQ(tint.b, 1);
    EXPECT_FLOAT_EQ(tint.a, 0.5f);

    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(anchored, Vector2(100, -50));
    EXPECT_EQ(scale, Vector3(3, 5, 1));
    EXPECT_EQ(tint, Color(0, 0.5f, 1, 1));
}

TEST_F(TweenTest, RotationTakesTheShorterArc) {
    Quaternion rotation = IdentityRotation();
    // 270° about Y is the same as −90°: halfway must be −45°, not 135°.
    const Quaternion end = FromEuler(Vector3(0, 270, 0));
    tweens.TweenRotation([&] { return rotation; }, [&](const Quaternion& q) { rotation = q; }, end, 1)
        ->SetEase(Ease::Linear);
    tweens.Update(0.5f, 0.5f);
    const Vector3 forward = ForwardOf(rotation);
    // Turning forward by -45° about Y gives x = -sin 45° and z = cos 45°, both √0.5 in size. The
    // long way round would give a positive x and a negative z.
    EXPECT_NEAR(forward.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(forward.y, 0, 1e-5f);
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-5f);

    tweens.Update(0.5f, 0.5f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // ignored.
    EXPECT_NEAR(std::fabs(glm::dot(rotation, end)), 1, 1e-6f);
}

TEST_F(TweenTest, PathMovesAtConstantSpeedFromTheStartPosition) {
    Vector3 position(5, 5, 5);
    // The list holds only the points to travel to; the first leg starts at whatever position the
    // getter returns once the delay is over.
    auto tween = tweens.TweenPath([&] { return position; }, [&](const Vector3& p) { position = p; },
                                  {Vector3(3, 0, 0), Vector3(3, 0, 4)}, 1);
    tween->SetEase(Ease::Linear).SetDelay(0.5f);
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(position, Vector3(5, 5, 5));
    position = Vector3(0, 0, 0);  // where it is when the path starts: 3 + 4 = 7 units long

    // Sharing the time equally between the two legs would put the position at the corner (3, 0, 0)
    // here; sharing it by length has already passed that corner.
    tweens.Update(0.25f + 0.5f, 0.75f);  // half the length: 3.5 units, 0.5 up the second leg
    EXPECT_NEAR(position.x, 3, 1e-5f);
    EXPECT_NEAR(position.y, 0, 1e-5f);
    EXPECT_NEAR(position.z, 0.5f, 1e-5f);

    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(position, Vector3(3, 0, 4));
}

TEST_F(TweenTest, CurvedPathPassesThroughItsPointsOffTheStraightLines) {
    Vector3 position(0, 0, 0);
    tweens.TweenPath([&] { return position; }, [&](const Vector3& p) { position = p; },
                     {Vector3(1, 0, 1), Vector3(2, 0, 0)}, 1, PathType::CatmullRom, 10)
        ->SetEase(Ease::Linear);
    tweens.Update(0.25f, 0.25f);
    // The straight leg from (0, 0, 0) to (1, 0, 1) has z equal to x all along, so a z clearly
    // above x proves the curve.
    EXPECT_GT(position.z, position.x + 0.01f);  // bulges outwards, away from the straight first leg
    tweens.Update(0.25f, 0.25f);                // the curve is symmetric: its middle is the middle point
    EXPECT_NEAR(position.x, 1, 1e-4f);
    EXPECT_NEAR(position.z, 1, 1e-4f);
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(position, Vector3(2, 0, 0));
}

TEST_F(TweenTest, ProgressCoreReceivesEasedProgress) {
    std::vector<float> seen;
    int starts = 0;
    tweens.TweenProgress(1, [&](float p) { seen.push_back(p); }, [&] { ++starts; })->SetEase(Ease::InQuad).SetDelay(1);
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(starts, 0);
    tweens.Update(1, 1);
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(starts, 1);
    // The setter ran in the last two updates only: not during the delay, and not with an extra 0
    // at the start. The first value is 0.5 squared.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 0.25f);
    EXPECT_EQ(seen[1], 1);
}

TEST_F(TweenTest, BadDurationsFromContentActLikeZero) {
    // A NaN compares false with every number, so a delay taken as it is might not count as over.
    // Both bad inputs act as zero, and the first update lands on the end.
    ToValue(3, -1)->SetDelay(std::nanf(""));
    tweens.Update(0.01f, 0.01f);
    EXPECT_EQ(value, 3);
}

TEST(TweenManagerLifetime, HeldTweensReadAsInactiveOnceTheManagerIsGone) {
    // Declared outside the block so that the handle outlives the manager, which is destroyed at
    // the closing brace in the middle of the tween.
    std::shared_ptr<Tween> held;
    {
        TweenManager tweens;
        held = tweens.TweenProgress(1, [](float) {});
        tweens.Update(0.1f, 0.1f);
        EXPECT_TRUE(held->IsPlaying());
    }
    EXPECT_FALSE(held->IsActive());
}

}  // namespace
}  // namespace tf
