/*
 * Checks when delayed steps fire, in what order, and how they are cancelled. Each test starts
 * steps under an owner number, moves time forward with Update, and compares the log of fired names
 * with the expected order. Update takes the game seconds first and the real seconds second, and a
 * step counts one of the two. Starting a step never runs it; callbacks run inside Update, where
 * they may themselves start or cancel steps.
 */
#include "platform/tween/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf {
namespace {

// GoogleTest builds a new fixture for each test, so pending steps and the log never carry over.
class SchedulerTest : public testing::Test {
protected:
    // The text is captured by value because the callback runs after this call has returned. It
    // also captures the fixture, which owns the scheduler.
    std::function<void()> Note(std::string text) {
        return [this, text] { fired.push_back(text); };
    }
    // Advances both clocks equally, for tests where the difference between game and real time does
    // not matter.
    void Step(float seconds) { scheduler.Update(seconds, seconds); }

    Scheduler scheduler;
    std::vector<std::string> fired;
};

TEST_F(SchedulerTest, StepFiresWhenItsCountedTimeReachesTheDelay) {
    const DelayHandle handle = scheduler.StartDelayed(1, 0.5f, Note("step"));
    EXPECT_TRUE(handle);
    EXPECT_TRUE(scheduler.IsPending(handle));
    Step(0.25f);
    EXPECT_TRUE(fired.empty());
    // Quarters and halves are exact in binary, so the sum is precisely 0.5 and the test really
    // covers equality.
    Step(0.25f);  // exactly the delay
    EXPECT_EQ(fired, std::vector<std::string>{"step"});
    EXPECT_FALSE(scheduler.IsPending(handle));
    EXPECT_EQ(scheduler.PendingCount(), 0u);
    Step(1);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(SchedulerTest, ZeroDelayFiresOnTheNextUpdate) {
    scheduler.StartDelayed(1, 0, Note("now"));
    EXPECT_TRUE(fired.empty());
    // Even an update in which no time passes fires a step that is already due.
    scheduler.Update(0, 0);
    EXPECT_EQ(fired, std::vector<std::string>{"now"});
}

TEST_F(SchedulerTest, StepsFireInDueOrderThenStartOrder) {
    scheduler.StartDelayed(1, 0.75f, Note("a"));
    scheduler.StartDelayed(1, 0.25f, Note("b"));
    scheduler.StartDelayed(2, 0.5f, Note("c"));
    scheduler.StartDelayed(3, 0.25f, Note("d"));
    scheduler.StartDelayed(3, 2, Note("late"));
    // One long update covers four due times: b and d at 0.25 keep their start order, then c at 0.5
    // and a at 0.75. The owner number plays no part in the order.
    Step(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "d", "c", "a"}));
    EXPECT_EQ(scheduler.PendingCount(), 1u);
}

TEST_F(SchedulerTest, DueOrderComparesGameAndRealStepsWithinTheFrame) {
    // Game time runs at half speed: the game step falls due 0.8 into the frame, the real one at 0.5.
    scheduler.StartDelayed(1, 0.4f, Note("game"));
    // The last argument puts the step on real time. Comparing raw delays would wrongly put the
    // game step first, since 0.4 is less than 0.5.
    scheduler.StartDelayed(1, 0.5f, Note("real"), true);
    scheduler.Update(0.5f, 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"real", "game"}));
}

TEST_F(SchedulerTest, GameTimeStepsStandStillWhilePaused) {
    scheduler.StartDelayed(1, 0.5f, Note("game"));
    scheduler.StartDelayed(1, 0.5f, Note("real"), true);
    // Game time is zero while real time goes on; two updates give 0.6 real seconds, past the 0.5
    // delay.
    scheduler.Update(0, 0.3f);
    scheduler.Update(0, 0.3f);
    EXPECT_EQ(fired, std::vector<std::string>{"real"});
    for (int i = 0; i < 10; ++i) scheduler.Update(0, 1);
    EXPECT_EQ(fired.size(), 1u);
    scheduler.Update(0.5f, 0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"real", "game"}));
}

TEST_F(SchedulerTest, CancelOwnerDropsOnlyThatOwnersSteps) {
    scheduler.StartDelayed(1, 0.1f, Note("one"));
    scheduler.StartDelayed(2, 0.1f, Note("two"));
    // This step counts real time, so cancelling by owner has to reach steps on both clocks.
    scheduler.StartDelayed(1, 0.2f, Note("one again"), true);
    scheduler.CancelOwner(1);
    EXPECT_EQ(scheduler.PendingCount(), 1u);
    Step(1);
    EXPECT_EQ(fired, std::vector<std::string>{"two"});
}

TEST_F(SchedulerTest, CancelByHandle) {
    const DelayHandle kept = scheduler.StartDelayed(1, 0.5f, Note("kept"));
    const DelayHandle dropped = scheduler.StartDelayed(1, 0.5f, Note("dropped"));
    EXPECT_TRUE(scheduler.Cancel(dropped));
    // Cancel returns true only if it removed a pending step; a repeated, empty or already fired
    // handle gives false.
    EXPECT_FALSE(scheduler.Cancel(dropped));
    EXPECT_FALSE(scheduler.Cancel(DelayHandle{}));
    Step(0.5f);
    EXPECT_EQ(fired, std::vector<std::string>{"kept"});
    EXPECT_FALSE(scheduler.Cancel(kept));  // already fired
}

TEST_F(SchedulerTest, StepMayCancelAStepDueLaterInTheSameUpdate) {
    // Declared before the callback and captured by reference, because the handle is assigned only
    // after the first step has been started.
    DelayHandle later;
    scheduler.StartDelayed(1, 0.1f, [&] {
        fired.push_back("first");
        scheduler.Cancel(later);
        scheduler.CancelOwner(2);
    });
    later = scheduler.StartDelayed(1, 0.2f, Note("later"));
    scheduler.StartDelayed(2, 0.3f, Note("owner 2"));
    // All three steps are due in this one update, so cancellation must still count for steps whose
    // turn has not come yet.
    Step(1);
    EXPECT_EQ(fired, std::vector<std::string>{"first"});
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(SchedulerTest, StepRestartedFromInsideItselfWaitsAFullDelayAgain) {
    int checks = 0;
    // The function refers to itself by reference, so it has to outlive the updates that run it.
    std::function<void()> check = [&] {
        ++checks;
        scheduler.StartDelayed(1, 0.5f, check);
    };
    scheduler.StartDelayed(1, 0.5f, check);
    Step(2);  // far more than the delay: still one check, the new one counts from the next update
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(scheduler.PendingCount(), 1u);
    Step(0.25f);
    EXPECT_EQ(checks, 1);
    Step(0.25f);
    EXPECT_EQ(checks, 2);
}

// If the inner step fired in the same update, a zero-delay step that restarts itself would keep
// that update from ever ending.
TEST_F(SchedulerTest, ZeroDelayStartedFromAStepFiresOnTheFollowingUpdate) {
    scheduler.StartDelayed(1, 0, [&] {
        fired.push_back("outer");
        scheduler.StartDelayed(1, 0, Note("inner"));
    });
    Step(0.1f);
    EXPECT_EQ(fired, std::vector<std::string>{"outer"});
    Step(0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner"}));
}

// A negative delay counts as already due; it is neither rejected nor run at once.
TEST_F(SchedulerTest, NegativeDelayFromContentFiresOnTheNextUpdate) {
    scheduler.StartDelayed(1, -3, Note("step"));
    Step(0.01f);
    EXPECT_EQ(fired, std::vector<std::string>{"step"});
}

}  // namespace
}  // namespace tf
