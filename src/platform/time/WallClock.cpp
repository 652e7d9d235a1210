/*
 * Gives the time in UTC seconds and converts it to and from calendar parts and text by integer
 * arithmetic. Fix stores a start time and the scene's reading at that moment, and Now adds the
 * difference since then until Release. Parse and FromCivil go through DaysFromCivil, Format
 * through ToCivil, its inverse.
 */
#include "platform/time/WallClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/scene/Scene.h"

namespace tf {

namespace {
bool fixed = false;
// This and fixedSince count only while fixed is true; Fix sets both anew.
int64_t fixedAt = 0;
double fixedSince = 0;

// A fixed clock runs with the scene's real time rather than the machine's, so a scripted run replays
// to the same moments however fast it is played.
double RunSeconds() {
    Scene* scene = Scene::Current();
    return scene ? scene->time.unscaledTime : 0.0;
}

int64_t SystemNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian), so no time-zone database is involved.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day comes last, where it shifts no other month.
    y -= m <= 2;
    // Rounds down for negative years too, keeping yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 31 for
    // April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

int64_t WallClock::Now() {
    if (!fixed) return SystemNow();
    // Rounds down on both sides of the fixing moment: 1.5 seconds after it adds 1, a reading 0.5
    // below fixedSince adds -1.
    return fixedAt + static_cast<int64_t>(std::floor(RunSeconds() - fixedSince));
}

void WallClock::Fix(int64_t utcSeconds) {
    fixed = true;
    fixedAt = utcSeconds;
    fixedSince = RunSeconds();
}

void WallClock::Release() { fixed = false; }
bool WallClock::IsFixed() { return fixed; }

std::optional<int64_t> WallClock::Parse(const std::string& text) {
    // Exactly "YYYY-MM-DDTHH:MM:SS": nineteen characters, digits where digits belong.
    static const char kShape[] = "dddd-dd-ddTdd:dd:dd";
    // The length check comes first because num reads fixed positions without checking them.
    if (text.size() != sizeof(kShape) - 1) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDays.
    if (y < 1970 || mo < 1 || mo > 12 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    int monthDays = kDays[mo - 1] + (mo == 2 && IsLeap(y) ? 1 : 0);
    if (d < 1 || d > monthDays) return std::nullopt;
    return DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 + s;
}

CivilTime WallClock::ToCivil(int64_t t) {
    // Rounds down, so times before 1970 still get a time of day from 0 to 86399: -1 is day -1,
    // second 86399, or 1969-12-31T23:59:59.
    int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    int64_t secs = t - days * 86400;
    // Civil date from days since 1970 (the inverse of DaysFromCivil).
    int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. Day 1460 is the leap day closing year 3;
    // undivided by this correction it would land in year 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    CivilTime c;
    c.day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    c.year = static_cast<int64_t>(yoe) + era * 400 + (c.month <= 2);
    c.hour = static_cast<int32_t>(secs / 3600);
    c.minute = static_cast<int32_t>(secs / 60 % 60);
    c.second = static_cast<int32_t>(secs % 60);
    return c;
}

int64_t WallClock::FromCivil(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
    // Months carry into years with floor division, so month 0 is December of the year before.
    int64_t m0 = month - 1;
    // Month 14 has m0 13, which carries 1 year and leaves 1, February.
    int64_t carry = m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
    year += carry;
    m0 -= carry * 12;
    // The day is added as an offset from the first of the month, so day 0 is the last day of the
    // month before and 30 February 2023 becomes 2 March.
    return DaysFromCivil(year, static_cast<unsigned>(m0 + 1), 1) * 86400 + (day - 1) * 86400 + hour * 3600 +
           minute * 60 + second;
}

// Parse reads the result back to the same second for years 1970 to 9999 and refuses other years.
std::string WallClock::Format(int64_t t) {
    CivilTime c = ToCivil(t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(c.year), c.month, c.day,
                  c.hour, c.minute, c.second);
    return buf;
}

}  // namespace tf
