// Dates: encoding, FormatDateTime, reading dates back, format settings.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/rtl/DateTime.h"
#include "framework/rtl/SysUtils.h"

namespace {

// A German-style setting: d.m.yyyy, 24-hour clock with "." between hours and minutes.
TFormatSettings GermanLike() {
  // "/" and ":" in the formats are placeholders that print DateSeparator and TimeSeparator, so
  // "dd/mm/yyyy" writes 08.03.2024. ThousandSeparator is '.' to stay apart from the comma decimal
  // separator.
  TFormatSettings s = TFormatSettings::Invariant();
  s.ShortDateFormat = "dd/mm/yyyy";
  s.DateSeparator = '.';
  s.LongDateFormat = "dddd, d. mmmm yyyy";
  s.LongTimeFormat = "hh:nn:ss";
  s.ShortTimeFormat = "hh:nn";
  s.TimeSeparator = '.';
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  // Month names are indexed from January and day names from Sunday, matching DayOfWeek, where 1 is
  // Sunday.
  s.LongMonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  s.ShortMonthNames = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  s.LongDayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
  s.ShortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  return s;
}

// A US-style setting: m/d/yy with a 12-hour clock.
TFormatSettings UsLike() {
  // "AMPM" in the time formats prints TimeAMString or TimePMString and switches to the 12-hour
  // clock, so 14:05:09 writes 2:05:09 PM.
  TFormatSettings s = TFormatSettings::Invariant();
  s.ShortDateFormat = "m/d/yy";
  s.DateSeparator = '/';
  s.LongTimeFormat = "h:nn:ss AMPM";
  s.ShortTimeFormat = "h:nn AMPM";
  s.TimeAMString = "AM";
  s.TimePMString = "PM";
  return s;
}

// A TDateTime counts whole days from 1899-12-30 as day 0, with the time of day as the fraction.
// 1900-01-01 is therefore 2 and noon adds 0.5.
TEST(Encode, KnownDays) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(1970, 1, 1), UnixDateDelta);
  EXPECT_EQ(EncodeDate(1, 1, 1), -DateDelta + 1);
  EXPECT_EQ(EncodeDate(2024, 2, 29), 45351);
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
}

// The rejected dates are Feb 29 in 2023 and in 1900 (a century not divisible by 400), months 13
// and 0, April 31, years 0 and 10000 outside 1..9999, and day 0.
TEST(Encode, Validity) {
  struct Bad {
    int y, m, d;
  };
  for (Bad b : {Bad{2023, 2, 29}, Bad{1900, 2, 29}, Bad{2024, 13, 1}, Bad{2024, 0, 1}, Bad{2024, 4, 31},
                Bad{0, 1, 1}, Bad{10000, 1, 1}, Bad{2024, 1, 0}}) {
    TDateTime d = 0;
    EXPECT_FALSE(TryEncodeDate(static_cast<Word>(b.y), static_cast<Word>(b.m), static_cast<Word>(b.d), d));
  }
  try {
    EncodeDate(2023, 2, 29);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Invalid argument to date encode");
  }
  EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
  // Each time field has its own limit: hours below 24, minutes and seconds below 60, milliseconds
  // below 1000.
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

// The years cover both ends of the valid range, the year holding day 0, and the leap-rule edges
// 1600, 1900, 2000 and 2024. ASSERT stops at the first mismatch rather than reporting every later
// day.
TEST(Decode, RoundTripsEveryDayOfSomeYears) {
  for (Word year : {Word(1), Word(1600), Word(1899), Word(1900), Word(2000), Word(2024), Word(9999)}) {
    for (Word month = 1; month <= 12; ++month) {
      for (Word day = 1; day <= DaysInAMonth(year, month); ++day) {
        Word y, m, d;
        DecodeDate(EncodeDate(year, month, day), y, m, d);
        ASSERT_EQ(y, year);
        ASSERT_EQ(m, month);
        ASSERT_EQ(d, day);
      }
    }
  }
}

TEST(Decode, TimeRoundsToMilliseconds) {
  Word h, n, s, z;
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, z);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(n, 59);
  EXPECT_EQ(s, 59);
  EXPECT_EQ(z, 999);
  DecodeTime(EncodeTime(10, 20, 30, 0) - 1e-10, h, n, s, z);  // just below: rounds up
  EXPECT_EQ(h, 10);
  EXPECT_EQ(n, 20);
  EXPECT_EQ(s, 30);
  EXPECT_EQ(z, 0);
  // A value a hair below midnight decodes as the next day at 00:00.
  Word y, m, d;
  // 0.9999999999 of a day is less than a millisecond short of midnight, so the rounding carries
  // into the date and rolls over to the next year.
  DecodeDateTime(EncodeDate(2024, 12, 31) + 0.9999999999, y, m, d, h, n, s, z);
  EXPECT_EQ(y, 2025);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(h, 0);
}

// DayOfWeek runs from 1 for Sunday to 7 for Saturday. IncMonth clamps the day to the last day of
// the target month (Jan 31 plus one month is Feb 29 or Feb 28) and keeps the time fraction.
// Negative counts and counts above twelve cross year boundaries.
TEST(Dates, DayOfWeekAndIncMonth) {
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 6, 2)), 1);    // a Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 12)), 7);
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), 1), EncodeDate(2024, 2, 29));
  EXPECT_EQ(IncMonth(EncodeDate(2023, 1, 31), 1), EncodeDate(2023, 2, 28));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 15), -3), EncodeDate(2023, 12, 15));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 12, 1), 13), EncodeDate(2026, 1, 1));
  EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 5, 5) + 0.75, 1), EncodeDate(2024, 6, 5) + 0.75);
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
}

// Now must not fall before Date and must be less than a day (plus 1e-6) after it. The date must
// also be later than 2020, so a clock that reads zero fails.
TEST(Clock, NowIsTodayPlusTime) {
  TDateTime now = Now();
  TDateTime today = Date();
  EXPECT_GE(now, today);
  EXPECT_LT(now - today, 1.0 + 1e-6);
  EXPECT_GT(today, EncodeDate(2020, 1, 1));
}

struct FormatCase {
  const char* format;
  const char* expected;
};

class FormatDateTimeTest : public ::testing::TestWithParam<FormatCase> {};

// Friday 2024-03-08 14:05:09.007, under the invariant settings.
TEST_P(FormatDateTimeTest, Specifier) {
  const TDateTime dt = EncodeDate(2024, 3, 8) + EncodeTime(14, 5, 9, 7);
  EXPECT_EQ(FormatDateTime(GetParam().format, dt, TFormatSettings::Invariant()), GetParam().expected)
      << GetParam().format;
}

// Under the invariant settings, repeating a letter widens or names the field, and "ddddd"/"dddddd"
// print the short and long date formats. "c" and the empty format print the short date followed by
// the long time. "m" right after an hour means minutes ("hh:mm", "hh mm") but otherwise means
// month. Letters are case-insensitive, and "/" and ":" print the separators, here "-" and ":".
// Text in either quote, and letters like "x", is copied. An am/pm marker makes "h" 12-hour and
// prints in the case written.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatDateTimeTest,
    ::testing::Values(
        FormatCase{"d", "8"}, FormatCase{"dd", "08"}, FormatCase{"ddd", "Fri"}, FormatCase{"dddd", "Friday"},
        FormatCase{"ddddd", "2024-03-08"}, FormatCase{"dddddd", "Friday, March 8, 2024"},
        FormatCase{"m", "3"}, FormatCase{"mm", "03"}, FormatCase{"mmm", "Mar"}, FormatCase{"mmmm", "March"},
        FormatCase{"yy", "24"}, FormatCase{"yyyy", "2024"}, FormatCase{"y", "24"}, FormatCase{"h", "14"},
        FormatCase{"hh", "14"}, FormatCase{"n", "5"}, FormatCase{"nn", "05"}, FormatCase{"s", "9"},
        FormatCase{"ss", "09"}, FormatCase{"z", "7"}, FormatCase{"zzz", "007"}, FormatCase{"h:m", "14:5"},
        FormatCase{"hh:mm", "14:05"}, FormatCase{"hh mm", "14 05"}, FormatCase{"mm/dd hh", "03-08 14"},
        FormatCase{"h am/pm", "2 pm"}, FormatCase{"h AM/PM", "2 PM"}, FormatCase{"h a/p", "2 p"},
        FormatCase{"h A/P", "2 P"}, FormatCase{"hh ampm", "02 PM"}, FormatCase{"t", "14:05"},
        FormatCase{"tt", "14:05:09"}, FormatCase{"c", "2024-03-08 14:05:09"},
        FormatCase{"yyyy/mm/dd", "2024-03-08"}, FormatCase{"hh:nn:ss", "14:05:09"},
        FormatCase{"\"Day\" d", "Day 8"}, FormatCase{"'h' h", "h 14"}, FormatCase{"yyyymmdd", "20240308"},
        FormatCase{"hhnn", "1405"}, FormatCase{"D/M/YYYY", "8-3-2024"}, FormatCase{"x-d", "x-8"},
        FormatCase{"", "2024-03-08 14:05:09"}));

// On the 12-hour clock, hours 0 and 12 both show as 12. "c" follows the settings it is given: the
// German ones write 14.05.09 and the US ones 2:05:09 PM after an m/d/yy date.
TEST(FormatDateTime, TwelveHourEdgesAndSeparators) {
  const TFormatSettings inv = TFormatSettings::Invariant();
  EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 30, 0, 0), inv), "12:30 am");
  EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(12, 30, 0, 0), inv), "12:30 pm");
  EXPECT_EQ(FormatDateTime("hh:nn AMPM", EncodeTime(23, 59, 0, 0), inv), "11:59 PM");
  const TFormatSettings de = GermanLike();
  const TDateTime dt = EncodeDate(2024, 3, 8) + EncodeTime(14, 5, 9, 0);
  EXPECT_EQ(FormatDateTime("c", dt, de), "08.03.2024 14.05.09");
  EXPECT_EQ(FormatDateTime("dddddd", dt, de), "Freitag, 8. März 2024");
  EXPECT_EQ(FormatDateTime("ddd mmm", dt, de), "Fr Mär");
  const TFormatSettings us = UsLike();
  EXPECT_EQ(FormatDateTime("c", dt, us), "3/8/24 2:05:09 PM");
}

// DateTimeToStr leaves out the time only when the fraction is exactly zero; one second keeps it.
// DateToStr always drops the time. ScopedFormatSettings makes GermanLike the settings used by
// calls without a settings argument until the end of this test.
TEST(DateTimeToStr, OmitsMidnight) {
  const TFormatSettings inv = TFormatSettings::Invariant();
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 1, 2), inv), "2024-01-02");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 1, 2) + EncodeTime(0, 0, 1, 0), inv), "2024-01-02 00:00:01");
  EXPECT_EQ(DateToStr(EncodeDate(2024, 1, 2) + 0.5, inv), "2024-01-02");
  EXPECT_EQ(TimeToStr(EncodeTime(7, 8, 9, 0), inv), "07:08:09");
  ScopedFormatSettings scoped(GermanLike());
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 1, 2) + 0.5), "02.01.2024 12.00.00");
}

struct ReadCase {
  const char* text;
  int y, m, d;  // 0 = invalid
};

// Invariant reading takes fields in year, month, day order, split by "-" only, with blanks allowed
// around fields. Two fields are read as month and day of the current year, so "2024-03" has no
// valid reading. Also rejected are impossible days, other separators, empty text, trailing text,
// five-digit years, month 13, empty fields and a fourth field.
TEST(StrToDate, InvariantTable) {
  const TFormatSettings inv = TFormatSettings::Invariant();
  const int thisYear = CurrentYear();
  const std::vector<ReadCase> cases = {
      {"2024-03-08", 2024, 3, 8},     {" 2024-3-8 ", 2024, 3, 8},
      {"2024 - 03 - 08", 2024, 3, 8}, {"0001-01-01", 1, 1, 1},
      {"9999-12-31", 9999, 12, 31},   {"03-08", thisYear, 3, 8},
      {"2024-02-30", 0, 0, 0},        {"2024/03/08", 0, 0, 0},
      {"2024-03", 0, 0, 0},           {"", 0, 0, 0},
      {"2024-03-08x", 0, 0, 0},       {"20240-03-08", 0, 0, 0},
      {"2024-13-01", 0, 0, 0},        {"2024--03", 0, 0, 0},
      {"2024-03-08-01", 0, 0, 0},
  };
  for (const auto& c : cases) {
    TDateTime value = 0;
    bool ok = TryStrToDate(c.text, value, inv);
    EXPECT_EQ(ok, c.y != 0) << c.text;
    // Guarded by c.y so that an unexpected success on an invalid row shows only the failure above,
    // instead of also calling EncodeDate with zero fields, which throws.
    if (ok && c.y != 0) {
      EXPECT_EQ(value, EncodeDate(Word(c.y), Word(c.m), Word(c.d))) << c.text;
    }
  }
  try {
    // Dotted text fails under the invariant "-" separator, and the message quotes the text as
    // given.
    StrToDate("31.02.2024", inv);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'31.02.2024' is not a valid date");
  }
}

// Field order follows ShortDateFormat, day first for the German settings and month first for the
// US ones. So "13/8/2024" fails as month 13 under US settings but reads as August 13 under German
// ones. Month names from the settings are accepted in the month position.
TEST(StrToDate, FieldOrderFromTheSettings) {
  EXPECT_EQ(StrToDate("8.3.2024", GermanLike()), EncodeDate(2024, 3, 8));
  EXPECT_EQ(StrToDate("3/8/2024", UsLike()), EncodeDate(2024, 3, 8));
  EXPECT_EQ(StrToDate("8. März .2024", GermanLike()), EncodeDate(2024, 3, 8));
  EXPECT_EQ(StrToDate("Mar/8/2024", UsLike()), EncodeDate(2024, 3, 8));
  EXPECT_THROW(StrToDate("13/8/2024", UsLike()), EConvertError);
  EXPECT_EQ(StrToDate("13.8.2024", GermanLike()), EncodeDate(2024, 8, 13));
}

TEST(StrToDate, TwoDigitYearsSlideWithTheWindow) {
  TFormatSettings us = UsLike();
  const int now = CurrentYear();
  // us is captured by reference, so the window change further down affects the later calls.
  auto yearOf = [&](const std::string& text) {
    Word y, m, d;
    DecodeDate(StrToDate(text, us), y, m, d);
    return static_cast<int>(y);
  };
  // Window 50: the hundred years starting 50 years ago.
  for (int yy : {0, 1, 25, 49, 50, 75, 99}) {
    int year = yearOf("1/2/" + std::to_string(yy));
    EXPECT_GE(year, now - 50) << yy;
    EXPECT_LT(year, now + 50) << yy;
    EXPECT_EQ(year % 100, yy);
  }
  // Under this window, "05" is read as year 5 of the current century.
  us.TwoDigitYearCenturyWindow = 0;  // the current century
  EXPECT_EQ(yearOf("1/2/05"), now / 100 * 100 + 5);
  EXPECT_EQ(yearOf("1/2/0099"), 99);  // four digits are taken as they stand
}

// The hour is required; minutes, seconds, and a fraction after the decimal separator are optional,
// so ".25" adds 250 ms. An AM/PM suffix in either case reads a 12-hour value: 12 am is 0 and 12 PM
// is noon. The invariant settings accept the suffix even though their own formats are 24-hour.
TEST(StrToTimeAndDateTime, Forms) {
  const TFormatSettings inv = TFormatSettings::Invariant();
  EXPECT_DOUBLE_EQ(StrToTime("14:05", inv), EncodeTime(14, 5, 0, 0));
  EXPECT_DOUBLE_EQ(StrToTime("14:05:09", inv), EncodeTime(14, 5, 9, 0));
  EXPECT_DOUBLE_EQ(StrToTime("14:05:09.25", inv), EncodeTime(14, 5, 9, 250));
  EXPECT_DOUBLE_EQ(StrToTime("2:05 PM", inv), EncodeTime(14, 5, 0, 0));
  EXPECT_DOUBLE_EQ(StrToTime("12:00 am", inv), 0);
  EXPECT_DOUBLE_EQ(StrToTime("12:30 PM", inv), EncodeTime(12, 30, 0, 0));
  EXPECT_DOUBLE_EQ(StrToTime("7", inv), EncodeTime(7, 0, 0, 0));
  // A 12-hour suffix on an hour above 12 is rejected, as are out-of-range fields, a fourth field
  // and a trailing colon.
  for (const char* bad : {"24:00", "12:60", "13:00 PM", "1:2:3:4", "", "ab", "12:"}) {
    TDateTime t;
    EXPECT_FALSE(TryStrToTime(bad, t, inv)) << bad;
  }
  try {
    StrToTime("25:00", inv);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'25:00' is not a valid time");
  }
  // StrToDateTime takes a date, a time, or both split by a blank. A bad time part fails the whole
  // text with the date-and-time message.
  EXPECT_DOUBLE_EQ(StrToDateTime("2024-03-08 14:05:09", inv),
                   EncodeDate(2024, 3, 8) + EncodeTime(14, 5, 9, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("2024-03-08", inv), EncodeDate(2024, 3, 8));
  EXPECT_DOUBLE_EQ(StrToDateTime("14:05", inv), EncodeTime(14, 5, 0, 0));
  try {
    StrToDateTime("2024-03-08 xx", inv);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'2024-03-08 xx' is not a valid date and time");
  }
}

// What the system writes with DateTimeToStr it reads back with StrToDateTime, under each setting.
TEST(RoundTrip, DateTimeToStrUnderTwoSettings) {
  // For each setting, the text from DateTimeToStr must parse back within 1e-9 of a day, about 86
  // microseconds. DateToStr's text must read back to the whole day, which std::trunc gives by
  // dropping the time.
  const std::vector<TFormatSettings> settings = {TFormatSettings::Invariant(), GermanLike(), UsLike()};
  const std::vector<TDateTime> values = {EncodeDate(2024, 3, 8) + EncodeTime(14, 5, 9, 0),
                                         EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0),
                                         EncodeDate(2000, 1, 1),
                                         EncodeDate(2030, 7, 4) + EncodeTime(0, 0, 1, 0),
                                         EncodeDate(2024, 2, 29) + EncodeTime(12, 0, 0, 0),
                                         EncodeDate(2024, 1, 1) + EncodeTime(0, 30, 0, 0)};
  for (std::size_t k = 0; k < settings.size(); ++k) {
    for (TDateTime v : values) {
      std::string text = DateTimeToStr(v, settings[k]);
      TDateTime back = 0;
      ASSERT_TRUE(TryStrToDateTime(text, back, settings[k])) << k << ": " << text;
      EXPECT_NEAR(back, v, 1e-9) << k << ": " << text;
      std::string dateText = DateToStr(v, settings[k]);
      EXPECT_EQ(StrToDate(dateText, settings[k]), std::trunc(v)) << dateText;
    }
  }
}

// "POSIX" and an unknown locale name both give the same short date pattern as "C". After the
// scoped block ends, the global settings match FromLocale with no name again.
TEST(FormatSettings, CLocaleAndReplacement) {
  TFormatSettings c = TFormatSettings::FromLocale("C");
  EXPECT_EQ(FormatDateTime("ddddd", EncodeDate(2024, 3, 8), c), "2024-03-08");
  EXPECT_EQ(c.LongTimeFormat, "hh:nn:ss");
  EXPECT_EQ(c.DecimalSeparator, '.');
  TFormatSettings posix = TFormatSettings::FromLocale("POSIX");
  EXPECT_EQ(posix.ShortDateFormat, c.ShortDateFormat);
  TFormatSettings missing = TFormatSettings::FromLocale("xx_YY.NOPE");
  EXPECT_EQ(missing.ShortDateFormat, c.ShortDateFormat);
  {
    ScopedFormatSettings scoped(GermanLike());
    EXPECT_EQ(FloatToStr(1.5), "1,5");
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 8)), "08.03.2024");
  }
  EXPECT_EQ(FormatSettings.DecimalSeparator, TFormatSettings::FromLocale().DecimalSeparator);
}

// Locales are mapped when the machine has them.
TEST(FormatSettings, InstalledLocalesMapToPatterns) {
  TFormatSettings de = TFormatSettings::FromLocale("de_DE.UTF-8");
  // The test takes an invariant short date pattern as the sign that the locale could not be
  // loaded, and skips the checks.
  if (de.ShortDateFormat == TFormatSettings::Invariant().ShortDateFormat) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  EXPECT_EQ(de.DateSeparator, '.');
  EXPECT_EQ(de.DecimalSeparator, ',');
  EXPECT_EQ(FormatDateTime("ddddd", EncodeDate(2024, 3, 8), de), "08.03.2024");
  EXPECT_EQ(StrToDate("08.03.2024", de), EncodeDate(2024, 3, 8));
}

}  // namespace

#include "framework/rtl/FormatSettingsInternal.h"

namespace {

// Holds the strftime text, the placeholder to put where the separator stood ('/' for dates, ':'
// for times), the expected pattern, and the expected separator, which is '\0' when there is no
// single one.
struct PatternCase {
  const char* strftime;
  char fieldSeparator;
  const char* pattern;
  char separator;
};

// The patterns of a few glibc locales, as nl_langinfo gives them.
TEST(FormatSettings, LocalePatternsTranslate) {
  // %Y %m %d %y become yyyy mm dd yy, and %H %M %S become hh nn ss. The "-" flag, %e and %l drop
  // zero padding, %B becomes mmmm, %p becomes AMPM, and %F, %T and %r expand first. %Z is dropped
  // along with its blank. A single separator between fields is replaced by the placeholder and
  // reported. Non-ASCII text between fields is quoted, and a separator of '\0' is reported when
  // fields are parted by such text or by blanks.
  for (PatternCase c :
       {PatternCase{"%m/%d/%Y", '/', "mm/dd/yyyy", '/'},  // en_US D_FMT
        PatternCase{"%d.%m.%Y", '/', "dd/mm/yyyy", '.'},  // de_DE
        PatternCase{"%Y-%m-%d", '/', "yyyy/mm/dd", '-'},  // sv_SE
        PatternCase{"%d/%m/%y", '/', "dd/mm/yy", '/'},    // en_GB
        PatternCase{"%Y年%m月%d日", '/', "yyyy\"年\"mm\"月\"dd\"日\"", '\0'},
        PatternCase{"%F", '/', "yyyy/mm/dd", '-'}, PatternCase{"%-d.%-m.%Y", '/', "d/m/yyyy", '.'},
        PatternCase{"%e %B %Y", '/', "d mmmm yyyy", '\0'},
        PatternCase{"%r", ':', "hh:nn:ss AMPM", ':'},      // en_US T_FMT
        PatternCase{"%T", ':', "hh:nn:ss", ':'},           // de_DE
        PatternCase{"%H.%M.%S", ':', "hh:nn:ss", '.'},     // fi_FI
        PatternCase{"%H:%M:%S %Z", ':', "hh:nn:ss", ':'},  // a dropped time zone
        PatternCase{"%l:%M:%S %p", ':', "h:nn:ss AMPM", ':'}}) {
    // Preset to 'x' so that every row, the '\0' ones included, proves the call wrote the
    // separator.
    char separator = 'x';
    EXPECT_EQ(rtl_internal::TranslateStrftimePattern(c.strftime, c.fieldSeparator, separator), c.pattern)
        << c.strftime;
    EXPECT_EQ(separator, c.separator) << c.strftime;
  }
  // The short form drops the seconds field and its separator and keeps any AMPM suffix.
  EXPECT_EQ(rtl_internal::ShortTimeFromLongTime("hh:nn:ss"), "hh:nn");
  EXPECT_EQ(rtl_internal::ShortTimeFromLongTime("h:nn:ss AMPM"), "h:nn AMPM");
  // The translated patterns format and read as the locale writes dates.
  TFormatSettings s = TFormatSettings::Invariant();
  char separator = '\0';
  // The translated pattern holds "/" as its placeholder, so DateSeparator must be set from the
  // reported separator for the output to show dots.
  s.ShortDateFormat = rtl_internal::TranslateStrftimePattern("%d.%m.%Y", '/', separator);
  s.DateSeparator = separator;
  EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 8), s), "08.03.2024");
  EXPECT_EQ(StrToDate("8.3.2024", s), EncodeDate(2024, 3, 8));
}

}  // namespace
