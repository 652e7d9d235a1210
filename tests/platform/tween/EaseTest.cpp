/*
 * Checks the easing functions against tables of known values and against the rules that hold for
 * every curve. Two tables of EaseCase rows feed loops that call EaseValue and allow a small
 * rounding error, one for the smooth curves and one for the flash family. The remaining tests need
 * no table: they check exact end points, the fallback for an unset ease, the clamping of time, and
 * the mapping between integer codes and Ease values. No state is shared between the tests, so they
 * can run in any order.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tf {
namespace {

// One row of a table: the curve, the time fed to it, and the progress it must return. Expected
// values may lie outside 0 to 1, since back and elastic curves overshoot: OutBack at 0.5 gives
// 1.087697.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Worked out from the textbook formulas (written in their usual closed forms), not from our code.
// Elastic: period 0.3 (0.45 for in-out), amplitude 1. Back: 1.70158 (× 1.525 for in-out).
const EaseCase kCurveCases[] = {
    {Ease::Linear, 0.25f, 0.25f},        {Ease::Linear, 0.75f, 0.75f},
    {Ease::InSine, 0.25f, 0.07612047f},  {Ease::InSine, 0.5f, 0.2928932f},     {Ease::InSine, 0.75f, 0.6173166f},
    {Ease::OutSine, 0.25f, 0.3826834f},  {Ease::OutSine, 0.5f, 0.7071068f},    {Ease::OutSine, 0.75f, 0.9238795f},
    {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InOutSine, 0.75f, 0.8535534f},
    {Ease::InQuad, 0.25f, 0.0625f},      {Ease::InQuad, 0.5f, 0.25f},          {Ease::InQuad, 0.75f, 0.5625f},
    {Ease::OutQuad, 0.25f, 0.4375f},     {Ease::OutQuad, 0.5f, 0.75f},         {Ease::OutQuad, 0.75f, 0.9375f},
    {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.5f, 0.5f},        {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.25f, 0.015625f},   {Ease::InCubic, 0.5f, 0.125f},        {Ease::InCubic, 0.75f, 0.421875f},
    {Ease::OutCubic, 0.25f, 0.578125f},  {Ease::OutCubic, 0.5f, 0.875f},       {Ease::OutCubic, 0.75f, 0.984375f},
    {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InOutCubic, 0.5f, 0.5f},       {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.25f, 0.00390625f}, {Ease::InQuart, 0.5f, 0.0625f},       {Ease::InQuart, 0.75f, 0.3164062f},
    {Ease::OutQuart, 0.25f, 0.6835938f}, {Ease::OutQuart, 0.5f, 0.9375f},      {Ease::OutQuart, 0.75f, 0.9960938f},
    {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::InOutQuart, 0.5f, 0.5f},       {Ease::InOutQuart, 0.75f, 0.96875f},
    {Ease::InQuint, 0.25f, 0.0009765625f}, {Ease::InQuint, 0.5f, 0.03125f},    {Ease::InQuint, 0.75f, 0.2373047f},
    {Ease::OutQuint, 0.25f, 0.7626953f}, {Ease::OutQuint, 0.5f, 0.96875f},     {Ease::OutQuint, 0.75f, 0.9990234f},
    {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::InOutQuint, 0.5f, 0.5f},      {Ease::InOutQuint, 0.75f, 0.984375f},
    {Ease::InExpo, 0.25f, 0.005524272f}, {Ease::InExpo, 0.5f, 0.03125f},       {Ease::InExpo, 0.75f, 0.1767767f},
    {Ease::OutExpo, 0.25f, 0.8232233f},  {Ease::OutExpo, 0.5f, 0.96875f},      {Ease::OutExpo, 0.75f, 0.9944757f},
    {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InOutExpo, 0.5f, 0.5f},        {Ease::InOutExpo, 0.75f, 0.984375f},
    {Ease::InCirc, 0.25f, 0.03175416f},  {Ease::InCirc, 0.5f, 0.1339746f},     {Ease::InCirc, 0.75f, 0.3385622f},
    {Ease::OutCirc, 0.25f, 0.6614378f},  {Ease::OutCirc, 0.5f, 0.8660254f},    {Ease::OutCirc, 0.75f, 0.9682458f},
    {Ease::InOutCirc, 0.25f, 0.0669873f}, {Ease::InOutCirc, 0.5f, 0.5f},       {Ease::InOutCirc, 0.75f, 0.9330127f},
    {Ease::InElastic, 0.25f, -0.005524272f}, {Ease::InElastic, 0.5f, -0.015625f}, {Ease::InElastic, 0.75f, 0.08838835f},
    {Ease::OutElastic, 0.25f, 0.9116117f}, {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutElastic, 0.75f, 1.005524f},
    {Ease::InOutElastic, 0.25f, 0.01196944f}, {Ease::InOutElastic, 0.5f, 0.5f}, {Ease::InOutElastic, 0.75f, 0.9880306f},
    {Ease::InBack, 0.25f, -0.06413656f}, {Ease::InBack, 0.5f, -0.0876975f},    {Ease::InBack, 0.75f, 0.1825903f},
    {Ease::OutBack, 0.25f, 0.8174097f},  {Ease::OutBack, 0.5f, 1.087697f},     {Ease::OutBack, 0.75f, 1.064137f},
    {Ease::InOutBack, 0.25f, -0.09968184f}, {Ease::InOutBack, 0.5f, 0.5f},     {Ease::InOutBack, 0.75f, 1.099682f},
    {Ease::InBounce, 0.25f, 0.02734375f}, {Ease::InBounce, 0.5f, 0.234375f},   {Ease::InBounce, 0.75f, 0.5273438f},
    {Ease::OutBounce, 0.25f, 0.4726562f}, {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::OutBounce, 0.75f, 0.9726562f},
    {Ease::InOutBounce, 0.25f, 0.1171875f}, {Ease::InOutBounce, 0.5f, 0.5f},   {Ease::InOutBounce, 0.75f, 0.8828125f},
};

// For example, InOutQuad at 0.25 is 2 × 0.25² = 0.125, and at 0.75 it is 1 − 2 × 0.25² = 0.875.
// The tolerance covers float rounding, as the table holds about seven significant digits.
TEST(TweenEase, CurvesMatchTheirFormulas) {
    for (const EaseCase& c : kCurveCases) {
        // All rows share one expectation, so the trace is what tells which curve and time failed.
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at t = " << c.t);
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-6f);
    }
}

// Eight slices of 0.125: even slices hold the start, odd ones show the base progress
// (t, t², 1 − (1 − t)², in-out quadratic).
const EaseCase kFlashCases[] = {
    {Ease::Flash, 0.1f, 0.0f},        {Ease::Flash, 0.125f, 0.125f},  {Ease::Flash, 0.2f, 0.2f},
    {Ease::Flash, 0.25f, 0.0f},       {Ease::Flash, 0.3f, 0.0f},      {Ease::Flash, 0.45f, 0.45f},
    {Ease::Flash, 0.6f, 0.0f},        {Ease::Flash, 0.875f, 0.875f},  {Ease::Flash, 0.9f, 0.9f},
    {Ease::InFlash, 0.2f, 0.04f},     {Ease::InFlash, 0.3f, 0.0f},    {Ease::InFlash, 0.45f, 0.2025f},
    {Ease::InFlash, 0.9f, 0.81f},     {Ease::OutFlash, 0.2f, 0.36f},  {Ease::OutFlash, 0.6f, 0.0f},
    {Ease::OutFlash, 0.45f, 0.6975f}, {Ease::OutFlash, 0.9f, 0.99f},  {Ease::InOutFlash, 0.2f, 0.08f},
    {Ease::InOutFlash, 0.45f, 0.405f}, {Ease::InOutFlash, 0.75f, 0.0f}, {Ease::InOutFlash, 0.9f, 0.98f},
};

// The slice is the whole part of t / 0.125. At 0.2 that is 1, an odd slice, so Flash shows 0.2 and
// InFlash 0.2² = 0.04; at 0.3 it is 2, so both hold 0. A boundary belongs to the slice it opens:
// 0.125 already shows progress and 0.25 is already back at the start.
TEST(TweenEase, FlashBlinksBetweenStartAndProgress) {
    for (const EaseCase& c : kFlashCases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at t = " << c.t);
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-6f);
    }
}

// Exact equality is meant here, so that a finished tween lands on its target and not merely near
// it. Some formulas miss the ends on their own: InExpo as 2^(10(t − 1)) would give about 0.001 at
// 0. For the flash curves t = 1 would open slice 8, an even one that holds the start, so the end
// has to win over the slice rule.
TEST(TweenEase, EveryCodeStartsAtZeroAndEndsAtOne) {
    for (int code = 0; code < kEaseCodeCount; ++code) {
        SCOPED_TRACE(testing::Message() << "ease code " << code);
        const Ease ease = EaseFromCode(code);
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f);
    }
}

// The first check ties Unset to whatever the default is; the second works out the curve
// independently, for example 1 − 0.75² = 0.4375 at 0.25. Changing the default ease therefore has
// to be a deliberate change here too.
TEST(TweenEase, UnsetIsTheDefaultOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
        EXPECT_EQ(EaseValue(Ease::Unset, t), EaseValue(kDefaultEase, t));
        EXPECT_NEAR(EaseValue(Ease::Unset, t), 1 - (1 - t) * (1 - t), 1e-6f);
    }
}

// The back curves are used because they leave the 0 to 1 range by themselves, so clamping must
// apply to the time and not just to the result.
TEST(TweenEase, TimeOutsideTheUnitRangeIsClamped) {
    EXPECT_EQ(EaseValue(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(Ease::InBack, 1.5f), 1.0f);
    // Every ordered comparison with NaN is false, so a plain range check can let it through.
    // Linear would then hand the NaN on to whatever is being animated; the rule is that it counts
    // as the start.
    EXPECT_EQ(EaseValue(Ease::Linear, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// Valid codes run from 0 to 35. Anything outside, on either side, becomes the default ease instead
// of being cast to an Ease that does not exist.
TEST(TweenEase, CodesFromContent) {
    EXPECT_FALSE(IsValidEaseCode(-1));
    EXPECT_TRUE(IsValidEaseCode(0));
    EXPECT_TRUE(IsValidEaseCode(35));
    EXPECT_FALSE(IsValidEaseCode(36));

    // Code 0 is valid and stays Unset; it is not replaced by the default at this point, although
    // EaseValue treats both alike.
    EXPECT_EQ(EaseFromCode(0), Ease::Unset);
    EXPECT_EQ(EaseFromCode(2), Ease::InSine);
    EXPECT_EQ(EaseFromCode(24), Ease::OutElastic);
    EXPECT_EQ(EaseFromCode(35), Ease::InOutFlash);
    EXPECT_EQ(EaseFromCode(36), kDefaultEase);
    EXPECT_EQ(EaseFromCode(-7), kDefaultEase);
    // Each code equals the numeric value of its enumerator, so inserting or reordering enumerators
    // would change the meaning of stored codes. The named checks above catch a reordering that
    // this round trip alone would not notice.
    for (int code = 0; code < kEaseCodeCount; ++code) EXPECT_EQ(static_cast<int>(EaseFromCode(code)), code);
}

}  // namespace
}  // namespace tf
