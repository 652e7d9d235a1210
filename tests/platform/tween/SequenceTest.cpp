/*
 * Builds sequences out of tweens, waits and callbacks, feeds the manager hand-picked time steps,
 * and reads two floats and a string log between them. ToX and ToY make the tweens, a sequence
 * takes them over through Append, Join or Insert, and Step moves the clock. A tween reads its
 * start through its getter when the timeline reaches it, so both the order of steps and a write to
 * x or y between updates decide the expected numbers. Intermediate values are compared with a
 * tolerance, finished ones mostly exactly, because a finished step lands on its end value itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tween.h"

namespace tf {
namespace {

// Two animated values and a log of callbacks, so that tests read a sequence's state at chosen times.
class SequenceTest : public testing::Test {
protected:
    // Linear easing lets a test work out x from elapsed time alone, and the address of x as target
    // is what KillByTarget later matches.
    std::shared_ptr<Tween> ToX(float end, float duration) {
        auto t = tweens.TweenFloat([this] { return x; }, [this](float v) { x = v; }, end, duration);
        t->SetEase(Ease::Linear).SetTarget(&x);
        return t;
    }
    std::shared_ptr<Tween> ToY(float end, float duration) {
        auto t = tweens.TweenFloat([this] { return y; }, [this](float v) { y = v; }, end, duration);
        t->SetEase(Ease::Linear).SetTarget(&y);
        return t;
    }
    std::function<void()> Note(std::string text) {
        return [this, text] { log.push_back(text); };
    }
    // Advances game time and real time by the same amount; a test that needs them to differ calls
    // Update directly.
    void Step(float seconds) { tweens.Update(seconds, seconds); }

    TweenManager tweens;
    float x = 0;
    float y = 0;
    std::vector<std::string> log;
};

TEST_F(SequenceTest, AppendJoinIntervalAndCallbackOnOneTimeline) {
    // x: 0→10 over [0, 1]; y: 0→4 over [0, 0.5]; wait to 1.5; callback; x: →20 over [1.5, 2.5];
    // y joins the wait: →8 over [1, 1.25].
    auto seq = tweens.CreateSequence();
    // Join starts a step together with the last appended one, not after the last joined one: the
    // first ToY starts at 0 with x, the second at 1 with the interval.
    seq->Append(ToX(10, 1)).Join(ToY(4, 0.5f)).AppendInterval(0.5f).Join(ToY(8, 0.25f));
    seq->AppendCallback(Note("callback")).Append(ToX(20, 1)).OnComplete(Note("complete"));
    EXPECT_FLOAT_EQ(seq->Duration(), 2.5f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);  // the steps are the sequence's, not the manager's

    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FLOAT_EQ(y, 2);
    Step(0.5f);  // 0.75
    EXPECT_FLOAT_EQ(x, 7.5f);
    EXPECT_EQ(y, 4);
    Step(0.375f);  // 1.125
    EXPECT_EQ(x, 10);
    // At 1.125 the second y step is 0.125 s into its 0.25 s, half way from 4 to 8.
    EXPECT_FLOAT_EQ(y, 6);
    EXPECT_TRUE(log.empty());
    Step(0.625f);  // 1.75
    EXPECT_EQ(log, std::vector<std::string>{"callback"});
    EXPECT_EQ(y, 8);
    EXPECT_FLOAT_EQ(x, 12.5f);  // the last step started from 10, where the timeline reached it
    Step(0.75f);   // 2.5
    EXPECT_EQ(x, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"callback", "complete"}));
    EXPECT_TRUE(seq->IsComplete());
    // Time after the end must not fire the completion again, so the log stays at two entries.
    Step(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SequenceTest, LeftoverTimeCarriesIntoTheNextStep) {
    auto seq = tweens.CreateSequence();
    seq->Append(ToX(1, 0.2f)).Append(ToX(3, 0.2f));
    Step(0.25f);
    // The first step ended at 1 within this update; the second captured that and ran 0.05 s.
    EXPECT_FLOAT_EQ(x, 1 + 2 * 0.25f);
}

TEST_F(SequenceTest, StepsCaptureTheirStartWhenTheTimelineReachesThem) {
    auto seq = tweens.CreateSequence();
    seq->AppendInterval(1).Append(ToX(10, 1));
    Step(0.5f);
    EXPECT_EQ(x, 0);
    // Written at 0.5 s, before the tween's slot opens at 1 s. A start captured when the tween was
    // appended would give 5 at the end instead of 8.
    x = 6;
    Step(1);  // 1.5: half way from 6
    EXPECT_FLOAT_EQ(x, 8);
}

TEST_F(SequenceTest, StartDelayHoldsTheWholeTimeline) {
    auto seq = tweens.CreateSequence();
    seq->SetDelay(1).AppendCallback(Note("first")).Append(ToX(10, 1));
    Step(0.5f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(x, 0);
    // 1.25 s less the 1 s delay leaves 0.25 s on the timeline, so x is 2.5. The callback at
    // timeline zero has to wait for the delay too.
    Step(0.75f);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_FLOAT_EQ(x, 2.5f);
}

TEST_F(SequenceTest, InsertPlacesAStepAtAGivenTime) {
    auto seq = tweens.CreateSequence();
    // The inserted y step covers 0.5 to 1.5 without moving x, which started at 0: at 0.75 y has
    // run 0.25 s and x is at 10 * 0.75 / 2 = 3.75.
    seq->Append(ToX(10, 2)).Insert(0.5f, ToY(1, 1));
    Step(0.75f);
    EXPECT_FLOAT_EQ(x, 3.75f);
    EXPECT_FLOAT_EQ(y, 0.25f);
    Step(1);
    EXPECT_EQ(y, 1);
}

TEST_F(SequenceTest, StepDelayIsPartOfItsSlot) {
    auto seq = tweens.CreateSequence();
    // The slot is 0.5 s of delay plus 1 s of movement, so the callback lands at 1.5 and x is only
    // half way at 1.
    seq->Append(ToX(10, 1)->SetDelay(0.5f)).AppendCallback(Note("after"));
    EXPECT_FLOAT_EQ(seq->Duration(), 1.5f);
    Step(1);
    EXPECT_FLOAT_EQ(x, 5);
    Step(0.5f);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(log, std::vector<std::string>{"after"});
}

TEST_F(SequenceTest, RestartLoopsRewindEveryStep) {
    auto seq = tweens.CreateSequence();
    seq->Append(ToX(1, 0.5f)).Append(ToY(1, 0.5f)).AppendCallback(Note("lap"));
    seq->SetLoops(2, LoopType::Restart).OnComplete(Note("complete"));
    Step(1.25f);  // second lap, 0.25 s in
    EXPECT_FLOAT_EQ(x, 0.5f);
    // y ended the first lap at 1, so reading 0 here shows that a new lap puts back even steps it
    // has not reached yet.
    EXPECT_EQ(y, 0);
    EXPECT_EQ(log, std::vector<std::string>{"lap"});
    Step(0.75f);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"lap", "lap", "complete"}));
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    auto seq = tweens.CreateSequence();
    seq->Append(ToX(1, 0.5f)).Append(ToY(1, 0.5f)).AppendCallback(Note("end reached"));
    seq->SetLoops(3, LoopType::Yoyo).OnComplete(Note("complete"));
    Step(1.25f);  // back at 0.75 on the timeline
    // The way back has covered 0.25 s of y's slot, leaving y at half, while x's slot is still
    // ahead and x keeps its end value.
    EXPECT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 0.5f);
    Step(0.75f);  // back at the start
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The callback sits at the turning point and fires once there, on the forward pass; the way
    // back does not repeat it.
    EXPECT_EQ(log, std::vector<std::string>{"end reached"});
    Step(0.25f);  // forwards again
    EXPECT_FLOAT_EQ(x, 0.5f);
    Step(0.75f);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"end reached", "end reached", "complete"}));
}

TEST_F(SequenceTest, YoyoCallbackAtTheStartFiresOnEveryForwardPass) {
    auto seq = tweens.CreateSequence();
    seq->AppendCallback(Note("start")).Append(ToX(1, 0.5f)).SetLoops(3, LoopType::Yoyo);
    Step(0.75f);  // forwards, then half way back
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    // Total time 1.25 is 0.25 s into the third pass. Touching the start on the way back and
    // leaving it again gives one new entry, not two.
    Step(0.5f);   // back through the start and forwards again
    EXPECT_EQ(log, (std::vector<std::string>{"start", "start"}));
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(SequenceTest, EndlessLoopsNeverComplete) {
    auto seq = tweens.CreateSequence();
    seq->Append(ToX(1, 0.5f)).AppendCallback(Note("lap")).SetLoops(-1).OnComplete(Note("complete"));
    // Quarter seconds add up exactly in binary floats, so the tenth lap ends on the last update
    // and is not missed through rounding.
    for (int i = 0; i < 20; ++i) Step(0.25f);  // 5 s = 10 laps
    EXPECT_EQ(log.size(), 10u);
    for (const std::string& entry : log) EXPECT_EQ(entry, "lap");
    EXPECT_TRUE(seq->IsActive());
}

TEST_F(SequenceTest, RealTimeSequenceRunsWhileGameTimeIsPaused) {
    auto game = tweens.CreateSequence();
    game->Append(ToX(1, 1));
    auto real = tweens.CreateSequence();
    real->Append(ToY(1, 1)).SetRealTime();
    // Zero game seconds with half a real second is a paused game. The y step was not set to real
    // time itself; it follows the clock of its sequence.
    tweens.Update(0, 0.5f);
    EXPECT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0.5f);
}

TEST_F(SequenceTest, KillingTheSequenceStopsItsSteps) {
    auto step = ToX(10, 1);
    auto seq = tweens.CreateSequence();
    seq->Append(step).AppendCallback(Note("callback")).OnComplete(Note("complete"));
    Step(0.5f);
    seq->Kill();
    EXPECT_FALSE(step->IsActive());
    Step(1);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, KillWithCompletePlaysThroughToTheEnd) {
    auto seq = tweens.CreateSequence();
    seq->Append(ToX(10, 1)).AppendCallback(Note("callback")).Append(ToY(5, 1)).OnComplete(Note("complete"));
    Step(0.5f);
    // Everything still ahead is played in order: x jumps to its end, the callback fires, and y
    // reaches 5 although its slot had not opened.
    seq->Kill(true);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"callback", "complete"}));
}

TEST_F(SequenceTest, KillByTargetReachesStepsInsideSequences) {
    auto seq = tweens.CreateSequence();
    seq->Append(ToX(10, 1)).Join(ToY(10, 1)).AppendCallback(Note("callback"));
    Step(0.5f);
    // One kill is counted, the x step. Its slot stays on the timeline, so the callback still fires
    // at 1 s.
    EXPECT_EQ(tweens.KillByTarget(&x), 1);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 5);  // stopped
    EXPECT_EQ(y, 10);       // the rest of the sequence goes on
    EXPECT_EQ(log, std::vector<std::string>{"callback"});
}

TEST_F(SequenceTest, KillByOwnerReachesSequencesAndTheirSteps) {
    auto owned = tweens.CreateSequence();
    owned->SetOwner(3).Append(ToX(10, 1));
    auto other = tweens.CreateSequence();
    other->Append(ToY(10, 1)->SetOwner(3)).AppendCallback(Note("other"));
    // The two are the first sequence itself and the single owned step inside the second. The
    // second sequence has no such owner and still runs its callback at 1 s.
    EXPECT_EQ(tweens.KillByOwner(3), 2);
    Step(1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(log, std::vector<std::string>{"other"});
}

TEST_F(SequenceTest, CallbackStepMayKillItsOwnSequence) {
    std::shared_ptr<Sequence> seq = tweens.CreateSequence();
    // The kill comes at 0.5 s of a 0.75 s update; the remaining 0.25 s must not reach the y step
    // or the completion.
    seq->Append(ToX(1, 0.5f)).AppendCallback([&] { seq->Kill(); }).Append(ToY(1, 0.5f)).OnComplete(Note("complete"));
    Step(0.75f);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(seq->IsActive());
    Step(1);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, CallbackStepMayCompleteItsOwnSequence) {
    std::shared_ptr<Sequence> seq = tweens.CreateSequence();
    // Completing from inside the walk finishes y at once, where 0.6 s alone would have brought it
    // to 0.2, and must log the completion only once.
    seq->Append(ToX(1, 0.5f)).AppendCallback([&] { seq->Kill(true); }).Append(ToY(1, 0.5f));
    seq->OnComplete(Note("complete"));
    Step(0.6f);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
}

TEST_F(SequenceTest, CompletionOfAStepFiresWhenTheTimelinePassesIt) {
    auto seq = tweens.CreateSequence();
    seq->Append(ToX(1, 0.5f)->OnComplete(Note("x done"))).Append(ToY(1, 0.5f)->OnComplete(Note("y done")));
    seq->OnComplete(Note("sequence done"));
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"x done", "y done", "sequence done"}));
}

TEST_F(SequenceTest, ACallbackSeesTheOtherStepsAsTheyStoodAtItsMoment) {
    // One long update passes y's end at 0.5 while x runs until 1: at that moment x is half way.
    float xWhenYEnded = -1;
    auto seq = tweens.CreateSequence();
    seq->Append(ToX(10, 1)).Join(ToY(1, 0.5f)->OnComplete([&] { xWhenYEnded = x; }));
    Step(2);
    EXPECT_FLOAT_EQ(xWhenYEnded, 5);
    EXPECT_EQ(x, 10);
}

TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstUpdate) {
    auto seq = tweens.CreateSequence();
    seq->OnComplete(Note("complete"));
    Step(0.01f);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
}

TEST_F(SequenceTest, StepsFromACallbackStepJoinTheNextUpdate) {
    auto seq = tweens.CreateSequence();
    // ToY registers its tween with the manager, not with the running sequence, and the new tween
    // gets no share of the update that created it.
    seq->AppendCallback([&] { ToY(10, 1); });
    Step(0.5f);
    EXPECT_EQ(y, 0);
    Step(0.5f);
    EXPECT_FLOAT_EQ(y, 5);
}

TEST_F(SequenceTest, SequenceInsideASequence) {
    auto inner = tweens.CreateSequence();
    inner->Append(ToX(1, 0.5f)).AppendCallback(Note("inner"));
    auto outer = tweens.CreateSequence();
    // The inner timeline is shifted by the wait: x runs from 0.5 to 1, the inner callback fires at
    // 1, and y runs from 1 to 1.5.
    outer->AppendInterval(0.5f).Append(inner).Append(ToY(1, 0.5f));
    Step(0.75f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    Step(0.5f);
    EXPECT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_EQ(log, std::vector<std::string>{"inner"});
}

}  // namespace
}  // namespace tf
