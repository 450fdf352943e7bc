// Dates and times: TDateTime is days since 1899-12-30 00:00 as a double (the fraction is the time of day,
// local time). One format-settings object, FormatSettings, made at start-up from the locale, drives every
// conversion that does not take settings explicitly; tests may assign it (ScopedFormatSettings).
#pragma once

#include <array>
#include <cstdint>
#include <string>

using TDateTime = double;
using Word = std::uint16_t;

inline constexpr double HoursPerDay = 24;
inline constexpr double MinsPerDay = 24 * 60;
inline constexpr double SecsPerDay = 24 * 60 * 60;
inline constexpr double MSecsPerDay = 24.0 * 60 * 60 * 1000;
// Days between 0001-01-01 and 1899-12-30, and between 1899-12-30 and 1970-01-01.
inline constexpr int DateDelta = 693594;
inline constexpr int UnixDateDelta = 25569;

struct TFormatSettings {
  std::string CurrencyString = "$";
  std::uint8_t CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  std::uint8_t NegCurrFormat = 0;   // the system's 0..15 ("($1)", "-$1", ...)
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
  std::uint8_t CurrencyDecimals = 2;
  char DateSeparator = '-';
  char TimeSeparator = ':';
  char ListSeparator = ',';
  std::string ShortDateFormat = "yyyy-mm-dd";  // a "/" in a format stands for DateSeparator
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};  // Sunday first
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  // Two-digit years: 0 takes them in the current century; n > 0 places them within the 100 years that
  // begin n years before the current year (the system's sliding window, default 50).
  Word TwoDigitYearCenturyWindow = 50;

  // The C/POSIX settings: short date "yyyy-mm-dd" (separator "-"), long time "hh:nn:ss", decimal ".",
  // thousand separator ",", English names.
  static TFormatSettings Invariant();
  // The settings of the environment's locale (LC_ALL, else LC_TIME / LC_NUMERIC / LC_MONETARY, else
  // LANG), read through nl_langinfo without changing the process's locale. The C and POSIX locales
  // (also C.UTF-8) and locales that are not installed give Invariant().
  static TFormatSettings FromLocale();
  // The settings of a named locale ("de_DE.UTF-8"); Invariant() when it is not installed.
  static TFormatSettings FromLocale(const std::string& localeName);
};

// The process's settings, made from the environment's locale at start-up.
extern TFormatSettings FormatSettings;
// Re-reads FormatSettings from the environment's locale.
void GetFormatSettings();

// Replaces FormatSettings for its lifetime (tests).
class ScopedFormatSettings {
 public:
  explicit ScopedFormatSettings(const TFormatSettings& settings) : fSaved(FormatSettings) {
    FormatSettings = settings;
  }
  ~ScopedFormatSettings() { FormatSettings = fSaved; }
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

 private:
  TFormatSettings fSaved;
};

// ---- Clock ---------------------------------------------------------------------------------------------

// The local date and time now (milliseconds), the date alone (midnight), the time alone (fraction).
TDateTime Now();
TDateTime Date();
TDateTime Time();
// The current local year, month and day.
Word CurrentYear();

// ---- Encoding and decoding -----------------------------------------------------------------------------

bool IsLeapYear(Word year);
// Days in a month of a year (0 for an invalid month).
Word DaysInAMonth(Word year, Word month);

// Year 1..9999, month 1..12, day 1..days of the month; otherwise EConvertError
// "Invalid argument to date encode".
TDateTime EncodeDate(Word year, Word month, Word day);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
// Hour 0..23, minute and second 0..59, milliseconds 0..999; otherwise EConvertError
// "Invalid argument to time encode".
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
// Decoding rounds to the nearest millisecond. Dates before 0001-01-01 decode to zeros.
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime dateTime, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec);

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime date);
// Adds months, keeping the day unless the target month is shorter (then its last day); keeps the time.
TDateTime IncMonth(TDateTime date, int numberOfMonths = 1);
TDateTime IncDay(TDateTime date, int numberOfDays = 1);
// The date part (towards minus infinity for dates before 1899-12-30 as the system stores them) and time.
TDateTime DateOf(TDateTime dateTime);
TDateTime TimeOf(TDateTime dateTime);

// Unix time (seconds since 1970-01-01 UTC) to a local TDateTime and back.
TDateTime UnixToDateTimeLocal(std::int64_t unixTime);
std::int64_t DateTimeToUnixLocal(TDateTime dateTime);

// ---- Formatting ----------------------------------------------------------------------------------------

// The system's FormatDateTime. Specifiers (case-insensitive unless noted):
//   c       short date, then long time unless the time is exactly midnight
//   d dd    day without/with leading zero;  ddd dddd  short/long day name;  ddddd dddddd  short/long date
//   m mm    month (or minute right after an h/hh); mmm mmmm  short/long month name
//   yy yyyy two/four-digit year (y, yyy count as yy, yyyy)
//   h hh    hour (12-hour when an am/pm specifier is present); n nn  minute; s ss  second
//   z zzz   milliseconds; t tt  short/long time;  am/pm a/p  (case as written), ampm  the settings' strings
//   /  :    the settings' date and time separators
//   "..." '...'  literal text;  any other character is copied.
// An empty format gives the "c" form.
std::string FormatDateTime(const std::string& format, TDateTime dateTime);
std::string FormatDateTime(const std::string& format, TDateTime dateTime, const TFormatSettings& settings);
// Short date, plus long time unless the time is exactly midnight.
std::string DateTimeToStr(TDateTime dateTime);
std::string DateTimeToStr(TDateTime dateTime, const TFormatSettings& settings);
std::string DateToStr(TDateTime date);
std::string DateToStr(TDateTime date, const TFormatSettings& settings);
std::string TimeToStr(TDateTime time);
std::string TimeToStr(TDateTime time, const TFormatSettings& settings);

// ---- Reading -------------------------------------------------------------------------------------------

// Reads a date of two or three numbers (up to four digits each) separated by the settings' date separator
// (blanks around are allowed), in the order of the short date format's fields (y m d, m d y or d m y). Two
// numbers are the month and day in that order with the current year. Years of one or two digits go
// through the century window. A month name (short or long, as in the settings) is accepted in the month's
// place. Otherwise EConvertError "'s' is not a valid date".
TDateTime StrToDate(const std::string& s);
TDateTime StrToDate(const std::string& s, const TFormatSettings& settings);
TDateTime StrToDateDef(const std::string& s, TDateTime defaultValue);
bool TryStrToDate(const std::string& s, TDateTime& value);
bool TryStrToDate(const std::string& s, TDateTime& value, const TFormatSettings& settings);
// Reads "h[:n[:s[.f]]]" with the settings' time and decimal separators (f is a fraction of a second) and an
// AM/PM marker before or after (the settings' strings, or "AM"/"PM"); otherwise EConvertError
// "'s' is not a valid time".
TDateTime StrToTime(const std::string& s);
TDateTime StrToTime(const std::string& s, const TFormatSettings& settings);
bool TryStrToTime(const std::string& s, TDateTime& value);
bool TryStrToTime(const std::string& s, TDateTime& value, const TFormatSettings& settings);
// A date, optionally followed by blanks and a time; otherwise EConvertError
// "'s' is not a valid date and time".
TDateTime StrToDateTime(const std::string& s);
TDateTime StrToDateTime(const std::string& s, const TFormatSettings& settings);
TDateTime StrToDateTimeDef(const std::string& s, TDateTime defaultValue);
bool TryStrToDateTime(const std::string& s, TDateTime& value);
bool TryStrToDateTime(const std::string& s, TDateTime& value, const TFormatSettings& settings);
