// Easing curves by the integer codes that content stores (0 Unset … 35 InOutFlash): each maps a
// normalised time in [0, 1] to a progress that starts at exactly 0 and ends at exactly 1.
#pragma once

namespace tf {

enum class Ease : int {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
};

inline constexpr int kEaseCodeCount = 36;

// The curve used wherever no ease is named (and what Unset stands for).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Back curves overshoot by this much (the in-out variant scales it by 1.525, as the classic curves do).
inline constexpr float kBackOvershoot = 1.70158f;
// Elastic curves: amplitude 1 and a period of 0.3 of the duration (0.45 for the in-out variant).
inline constexpr float kElasticPeriod = 0.3f;

// The Flash family blinks: time is cut into 2 × kFlashCount equal slices; during the even slices
// (0, 2, 4 …) the value is held at the start (0), during the odd ones it shows the running
// progress — linear for Flash, quadratic in / out / in-out for InFlash / OutFlash / InOutFlash.
// The last slice is odd, so the curve ends at exactly 1.
inline constexpr int kFlashCount = 4;

// Progress of `ease` at normalised time t; t outside [0, 1] is clamped. Unset is the default ease.
float EaseValue(Ease ease, float t);

// Content loading: a stored integer is a valid ease code when it lies in 0 … 35.
bool IsValidEaseCode(int code);
// The ease with this code, or kDefaultEase for a code outside 0 … 35.
Ease EaseFromCode(int code);

}  // namespace tf
