// The runners' state machine: bool parameters hold, triggers are used up, rebind starts over.
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/scene/Scene.h"

namespace tf {
namespace {

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* o = scene.CreateGameObject("Runner");
        auto a = std::make_unique<Animator>();
        a->states = {"Stand", "Run", "Fall", "Dance"};
        a->defaultState = "Stand";
        a->parameters = {{"Run/Stay", false, false}, {"Fall", true, false}, {"Dance", true, false}};
        a->transitions = {{"Stand", "Run", "Run/Stay", true},
                          {"Run", "Stand", "Run/Stay", false},
                          {"*", "Fall", "Fall", true},
                          {"*", "Dance", "Dance", true}};
        animator = static_cast<Animator*>(o->AttachComponentSilently(std::move(a)));
        scene.Activate(o);
    }
    Scene scene;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolParameterMovesBetweenStandAndRun) {
    EXPECT_EQ(animator->CurrentState(), "Stand");
    animator->SetBool("Run/Stay", true);
    animator->Evaluate(0);
    EXPECT_EQ(animator->CurrentState(), "Run");
    animator->Evaluate(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Run");  // a held bool does not re-enter
    animator->SetBool("Run/Stay", false);
    animator->Evaluate(0);
    EXPECT_EQ(animator->CurrentState(), "Stand");
}

TEST_F(AnimatorTest, TriggerFiresOnceAndLeavesTheBoolAlone) {
    animator->SetBool("Run/Stay", true);
    animator->SetTrigger("Fall");
    animator->Evaluate(0);
    EXPECT_EQ(animator->CurrentState(), "Fall");
    EXPECT_FALSE(animator->GetBool("Fall"));
    EXPECT_TRUE(animator->GetBool("Run/Stay"));
    animator->SetTrigger("Dance");
    scene.Frame(1 / 60.f);  // the per-frame step evaluates too
    EXPECT_EQ(animator->CurrentState(), "Dance");
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStateAndValues) {
    animator->SetBool("Run/Stay", true);
    animator->SetTrigger("Dance");
    animator->Evaluate(0);
    animator->Rebind();
    animator->Evaluate(0);
    EXPECT_EQ(animator->CurrentState(), "Stand");
    EXPECT_FALSE(animator->GetBool("Run/Stay"));
    EXPECT_EQ(animator->RebindCount(), 1);
}

// A machine that has stood in one state for many evaluations still counts its time there and
// still answers a parameter set since, and a transition added to its list later is taken.
TEST_F(AnimatorTest, LongStandStillCountsTimeAndAnswersLaterChanges) {
    for (int i = 0; i < 10; ++i) animator->Evaluate(0.25f);
    EXPECT_EQ(animator->CurrentState(), "Stand");
    EXPECT_FLOAT_EQ(animator->TimeInState(), 2.5f);
    animator->SetTrigger("Dance");
    animator->Evaluate(0);
    EXPECT_EQ(animator->CurrentState(), "Dance");
    for (int i = 0; i < 3; ++i) animator->Evaluate(0.1f);
    animator->ResetTrigger("Fall");  // nothing pending: still in Dance
    animator->Evaluate(0);
    EXPECT_EQ(animator->CurrentState(), "Dance");
    animator->transitions.push_back({"Dance", "Stand", "Run/Stay", false});
    animator->Evaluate(0);
    EXPECT_EQ(animator->CurrentState(), "Stand");
}

}  // namespace
}  // namespace tf
