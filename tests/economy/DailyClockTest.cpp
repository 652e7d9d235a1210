// The wall clock the daily rewards read: UTC calendar parts to seconds and back (leap years and
// parts out of range included), and a fixed clock that runs on with the scene's real time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/scene/Scene.h"
#include "platform/time/WallClock.h"

namespace tf {
namespace {

TEST(DailyClockTest, CalendarPartsAndSecondsAgree) {
    // Seconds worked out with `date -u -d ... +%s`.
    struct Case {
        int64_t y, mo, d, h, mi, s, seconds;
        const char* text;
    } cases[] = {
        {1970, 1, 1, 0, 0, 0, 0, "1970-01-01T00:00:00"},
        {2000, 2, 29, 23, 59, 59, 951868799, "2000-02-29T23:59:59"},
        {2024, 12, 31, 12, 0, 0, 1735646400, "2024-12-31T12:00:00"},
        {2026, 12, 24, 10, 0, 0, 1798106400, "2026-12-24T10:00:00"},
        {2100, 3, 1, 0, 0, 0, 4107542400, "2100-03-01T00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WallClock::FromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s), c.seconds) << c.text;
        EXPECT_EQ(WallClock::Format(c.seconds), c.text);
        CivilTime t = WallClock::ToCivil(c.seconds);
        EXPECT_EQ(t.year, c.y);
        EXPECT_EQ(t.month, c.mo);
        EXPECT_EQ(t.day, c.d);
        EXPECT_EQ(t.hour, c.h);
        EXPECT_EQ(t.minute, c.mi);
        EXPECT_EQ(t.second, c.s);
        EXPECT_EQ(WallClock::Parse(c.text).value_or(-1), c.seconds);
    }
}

// Stored parts may be anything a damaged store holds; each still names one moment.
TEST(DailyClockTest, PartsOutOfRangeCarryOver) {
    const int64_t newYear2027 = WallClock::FromCivil(2027, 1, 1, 0, 0, 0);
    EXPECT_EQ(WallClock::FromCivil(2026, 13, 1, 0, 0, 0), newYear2027);
    EXPECT_EQ(WallClock::FromCivil(2026, 12, 32, 0, 0, 0), newYear2027);
    EXPECT_EQ(WallClock::FromCivil(2026, 12, 31, 24, 0, 0), newYear2027);
    EXPECT_EQ(WallClock::FromCivil(2027, 0, 1, 0, 0, 0), WallClock::FromCivil(2026, 12, 1, 0, 0, 0));
    EXPECT_EQ(WallClock::FromCivil(2027, 1, 0, 0, 0, 0), WallClock::FromCivil(2026, 12, 31, 0, 0, 0));
}

TEST(DailyClockTest, AFixedClockRunsOnWithTheScenesRealTime) {
    Scene scene;
    WallClock::Fix(1000);
    EXPECT_TRUE(WallClock::IsFixed());
    EXPECT_EQ(WallClock::Now(), 1000);
    for (int i = 0; i < 150; ++i) scene.Frame(1.0f / 60);
    EXPECT_EQ(WallClock::Now(), 1002);
    WallClock::Release();
    EXPECT_GT(WallClock::Now(), 1798106400 - 10 * 365 * 86400) << "back on the system clock";
}

// The device's time zone never enters: the clock reads UTC whatever TZ says.
TEST(DailyClockTest, TheTimeZoneDoesNotMoveTheClock) {
    WallClock::Fix(1798106400);
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata", "Pacific/Chatham"}) {
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(WallClock::Format(WallClock::Now()), "2026-12-24T10:00:00") << zone;
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    WallClock::Release();
}

}  // namespace
}  // namespace tf
