// The wall clock the daily rewards and other calendar features read, in UTC seconds since 1970.
// Working in UTC keeps a time-zone or daylight-saving change from moving anyone's reward. A run can
// fix it (`--now`) so tests and recorded sessions see the same day every time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tf {

// A UTC calendar date and time of day.
struct CivilTime {
    int64_t year = 1970;
    int32_t month = 1;  // 1-12
    int32_t day = 1;    // 1-31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

class WallClock {
public:
    // UTC seconds now: the system clock, or the fixed time plus the scene's real seconds since it was fixed.
    static int64_t Now();
    // Fixes the clock at `utcSeconds` from this moment on; it keeps running from there.
    static void Fix(int64_t utcSeconds);
    // Back to the system clock.
    static void Release();
    static bool IsFixed();

    // "YYYY-MM-DDTHH:MM:SS" (read as UTC) to seconds; nothing for a malformed or impossible date.
    static std::optional<int64_t> Parse(const std::string& text);
    static std::string Format(int64_t utcSeconds);

    static CivilTime ToCivil(int64_t utcSeconds);
    // Any parts, even out of their ranges (a 13th month, a day 0): they carry into the next larger
    // part, so every set of stored parts names one moment.
    static int64_t FromCivil(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second);
};

}  // namespace tf
