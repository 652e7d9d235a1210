/*
 * Maps a tween's linear progress to eased progress. EaseValue limits its input to 0..1 and hands
 * it to Evaluate, which picks the formula, many of them built from the helpers above it. The
 * curves start at 0 and end at 1, but the back and elastic ones leave that range on the way and
 * the flash ones jump. No state is kept between calls.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace tf {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Curves are evaluated in double so that the end points land exactly on 0 and 1 once rounded to
// float, without special cases for the polynomial families.
double Power(double t, int n) {
    double r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

double InPower(double t, int n) { return Power(t, n); }
// The In curve turned by half a turn: it starts fast and slows to 1.
double OutPower(double t, int n) { return 1 - Power(1 - t, n); }
double InOutPower(double t, int n) {
    // The factor makes the halves meet at 0.5: for n = 3, 4 * 0.125 is 0.5, and the other side
    // gives 1 - 1/2.
    if (t < 0.5) return Power(2, n - 1) * Power(t, n);
    return 1 - Power(2 - 2 * t, n) / 2;
}

// Four parabolas of one steepness, each touching 1 where it meets the next. Since k is d squared,
// an arc reaching 0.5 / d to either side of its centre dips by 0.25, hence 0.75; halving the reach
// gives 0.9375, then 0.984375.
double OutBounce(double t) {
    constexpr double k = 7.5625;
    constexpr double d = 2.75;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return k * t * t + 0.984375;
}
double InBounce(double t) { return 1 - OutBounce(1 - t); }

double InElastic(double t) {
    // Without this the curve would start about a thousandth away from 0, as the amplitude there is
    // 2 to the power -10, not 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double p = kElasticPeriod;
    // A quarter period of shift puts the sine at -1 when t is 1, so the leading minus brings the
    // curve to 1.
    const double s = p / 4;
    return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / p);
}
double OutElastic(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double p = kElasticPeriod;
    const double s = p / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}
double InOutElastic(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double p = kElasticPeriod * 1.5;
    const double s = p / 4;
    const double u = 2 * t - 1;
    // At u = 0 both branches give 0.5, so the swing passes the middle without a step.
    if (u < 0) return -0.5 * std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * kPi / p);
    return 0.5 * std::pow(2.0, -10 * u) * std::sin((u - s) * 2 * kPi / p) + 1;
}

// Below 0 until t reaches s / (s + 1), which is how it pulls back first: with s = 1 that lasts
// until 0.5. At t = 1 the s terms cancel, leaving 1.
double InBack(double t, double s) { return t * t * ((s + 1) * t - s); }
double OutBack(double t, double s) {
    const double u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}
double InOutBack(double t) {
    const double s = static_cast<double>(kBackOvershoot) * 1.525;
    const double u = 2 * t;
    // Each half runs on its own unit of u, and both reach 0.5 at u = 1 whatever s is.
    if (u < 1) return 0.5 * (u * u * ((s + 1) * u - s));
    const double v = u - 2;
    return 0.5 * (v * v * ((s + 1) * v + s) + 2);
}

// Cuts t into an even number of equal slices, giving 0 in even ones and progress in odd ones. If
// kFlashCount were 2, t = 0.3 would fall in slice 1 and show progress, t = 0.6 in slice 2 and show
// 0.
double FlashCurve(double t, double progress) {
    const int slices = 2 * kFlashCount;
    int slice = static_cast<int>(t * slices);
    // At t = 1 the index is one past the end and even; moving it back to the last, odd slice makes
    // the curve finish on progress.
    if (slice >= slices) slice = slices - 1;
    return (slice % 2 == 1) ? progress : 0.0;
}

double Evaluate(Ease ease, double t) {
    const double back = kBackOvershoot;
    switch (ease) {
        // kDefaultEase must not itself be Unset, or this call would never end.
        case Ease::Unset: return Evaluate(kDefaultEase, t);
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return 0.5 * (1 - std::cos(kPi * t));
        case Ease::InQuad: return InPower(t, 2);
        case Ease::OutQuad: return OutPower(t, 2);
        case Ease::InOutQuad: return InOutPower(t, 2);
        case Ease::InCubic: return InPower(t, 3);
        case Ease::OutCubic: return OutPower(t, 3);
        case Ease::InOutCubic: return InOutPower(t, 3);
        case Ease::InQuart: return InPower(t, 4);
        case Ease::OutQuart: return OutPower(t, 4);
        case Ease::InOutQuart: return InOutPower(t, 4);
        case Ease::InQuint: return InPower(t, 5);
        case Ease::OutQuint: return OutPower(t, 5);
        case Ease::InOutQuint: return InOutPower(t, 5);
        // The exponential curves never quite reach their ends on their own, hence the explicit ends.
        case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0, 10 * (t - 1));
        case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            if (t < 0.5) return 0.5 * std::pow(2.0, 20 * t - 10);
            return 1 - 0.5 * std::pow(2.0, 10 - 20 * t);
        // The circular curves need t within 0..1, as EaseValue ensures; beyond it the root's
        // argument turns negative and the result is NaN.
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            if (t < 0.5) return 0.5 * (1 - std::sqrt(1 - 4 * t * t));
            return 0.5 * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
        case Ease::InElastic: return InElastic(t);
        case Ease::OutElastic: return OutElastic(t);
        case Ease::InOutElastic: return InOutElastic(t);
        case Ease::InBack: return InBack(t, back);
        case Ease::OutBack: return OutBack(t, back);
        case Ease::InOutBack: return InOutBack(t);
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5) return 0.5 * InBounce(2 * t);
            return 0.5 * OutBounce(2 * t - 1) + 0.5;
        case Ease::Flash: return FlashCurve(t, t);
        case Ease::InFlash: return FlashCurve(t, InPower(t, 2));
        case Ease::OutFlash: return FlashCurve(t, OutPower(t, 2));
        case Ease::InOutFlash: return FlashCurve(t, InOutPower(t, 2));
    }
    // Reached by a value that matches no case, such as a number cast to Ease without EaseFromCode.
    return Evaluate(kDefaultEase, t);
}

}  // namespace

float EaseValue(Ease ease, float t) {
    double x = t;
    if (!(x > 0)) x = 0;  // also catches NaN
    if (x > 1) x = 1;
    return static_cast<float>(Evaluate(ease, x));
}

bool IsValidEaseCode(int code) { return code >= 0 && code < kEaseCodeCount; }

// The range is checked before the cast, so an unknown code plays the default curve.
Ease EaseFromCode(int code) { return IsValidEaseCode(code) ? static_cast<Ease>(code) : kDefaultEase; }

}  // namespace tf
