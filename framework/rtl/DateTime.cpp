// Dates and times: the clock, encoding and decoding, and FormatDateTime.
#include "framework/rtl/DateTime.h"

#include <time.h>

#include <cmath>
#include <string_view>

#include "framework/rtl/Exception.h"
#include "platform/core/Ascii.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts the year from March so that February, and any leap day, falls at the end of it. January
  // and February belong to the previous year.
  y -= m <= 2;
  // Floor division into 400-year eras, so negative years land in the era below instead of rounding
  // toward zero.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from 1 March. For example, March gives (0+2)/5 = 0, so 1 March is 0,
  // and January gives (1530+2)/5 = 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Traced for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097 +
  // 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Year of the era. The subtracted and added quotients remove the leap days at the end of each
  // 4-, 100- and 400-year cycle before dividing by 365.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month index counted from March (0 = March, 10 = January), the inverse of the doy formula in
  // DaysFromCivil.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // January and February move back into the next civil year, undoing the shift in DaysFromCivil.
  y += m <= 2;
}

// A TDateTime split into whole days (towards zero, as the system splits) and milliseconds of the day,
// rounded to the nearest millisecond.
struct Stamp {
  std::int64_t days = 0;
  std::int64_t msecs = 0;
};

Stamp ToStamp(TDateTime dt) {
  Stamp s;
  // NaN, infinities and huge values give days 0 and msecs 0, so they decode as 1899-12-30 00:00
  // rather than overflowing the integer casts.
  if (!std::isfinite(dt) || std::fabs(dt) > 3.0e6) {
    return s;  // far outside the years 1..9999
  }
  double whole = std::trunc(dt);
  s.days = static_cast<std::int64_t>(whole);
  // The magnitude of the fraction, so msecs is never negative. For example, -1.25 gives days -1
  // and msecs 21600000 (06:00).
  s.msecs = std::llround(std::fabs(dt - whole) * MSecsPerDay);
  // Rounding can reach a whole day: 2.9999999999 gives 86400000, which carries to days 3 and msecs
  // 0, away from zero for negative values.
  if (s.msecs >= 86400000) {
    s.msecs -= 86400000;
    s.days += dt >= 0 ? 1 : -1;
  }
  return s;
}

// Bounds the recursion when a settings format expands another format (c, t, ddddd). A format that
// names itself stops after two levels instead of looping forever.
const int kMaxFormatNesting = 2;

}  // namespace

// ---- Clock ---------------------------------------------------------------------------------------------

TDateTime Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // The seconds are capped at 59 because a leap second (tm_sec 60) would make EncodeTime throw.
  // The nanoseconds become milliseconds 0..999.
  return EncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                    static_cast<Word>(local.tm_mday)) +
         EncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min),
                    static_cast<Word>(std::min(local.tm_sec, 59)), static_cast<Word>(now.tv_nsec / 1000000));
}

TDateTime Date() {
  // Truncation keeps the whole days. Now is positive for any current clock, so this is midnight.
  return std::trunc(Now());
}

TDateTime Time() {
  TDateTime now = Now();
  return now - std::trunc(now);
}

Word CurrentYear() {
  Word y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

// ---- Encoding and decoding -----------------------------------------------------------------------------

bool IsLeapYear(Word year) {
  // 1900 is not a leap year (divisible by 100 but not 400); 2000 is.
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

Word DaysInAMonth(Word year, Word month) {
  static const Word kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12)
    return 0;
  return static_cast<Word>(kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0));
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) {
    return false;
  }
  // Unix days plus UnixDateDelta give days since 1899-12-30. For example, 1970-01-01 is 25569, and
  // earlier dates than 1899-12-30 are negative.
  date = static_cast<double>(DaysFromCivil(year, month, day) + UnixDateDelta);
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date))
    throw EConvertError("Invalid argument to date encode");
  return date;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  if (hour > 23 || min > 59 || sec > 59 || msec > 999)
    return false;
  // For example, 12:00:00.000 gives 43200000 / 86400000 = 0.5.
  time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime time = 0;
  if (!TryEncodeTime(hour, min, sec, msec, time))
    throw EConvertError("Invalid argument to time encode");
  return time;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec) {
  TDateTime date = EncodeDate(year, month, day);
  TDateTime time = EncodeTime(hour, min, sec, msec);
  // For negative dates the time is subtracted, so the fraction's magnitude is the time of day. For
  // example, 1899-12-29 06:00 is -1.25, which ToStamp reads back as days -1 and 06:00.
  return date >= 0 ? date + time : date - time;
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  Stamp s = ToStamp(date);
  std::int64_t y = 0;
  unsigned m = 0, d = 0;
  // Converts back from days since 1899-12-30 to Unix days before the civil split.
  CivilFromDays(s.days - UnixDateDelta, y, m, d);
  // Days outside years 1..9999 decode to three zeros, which callers such as IncMonth test for.
  if (y < 1 || y > 9999) {
    year = month = day = 0;
    return;
  }
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  day = static_cast<Word>(d);
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  // msecs is 0..86399999, so the hour stays in 0..23.
  std::int64_t ms = ToStamp(time).msecs;
  hour = static_cast<Word>(ms / 3600000);
  min = static_cast<Word>(ms / 60000 % 60);
  sec = static_cast<Word>(ms / 1000 % 60);
  msec = static_cast<Word>(ms % 1000);
}

void DecodeDateTime(TDateTime dateTime, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec) {
  DecodeDate(dateTime, year, month, day);
  DecodeTime(dateTime, hour, min, sec, msec);
}

int DayOfWeek(TDateTime date) {
  std::int64_t days = ToStamp(date).days + DateDelta;  // days since 0001-01-01 (a Monday)
  // Traced for 1899-12-30 (0): 693594 % 7 = 6, giving 7, Saturday. Adding 7 before the second
  // modulo keeps negative remainders in range.
  return static_cast<int>(((days % 7) + 7) % 7) + 1;
}

TDateTime IncMonth(TDateTime date, int numberOfMonths) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  // A date that does not decode is returned unchanged instead of throwing.
  if (y == 0)
    return date;
  // Months counted from year 0. For example, 2024-01-31 plus 1 gives year 2024, month 2, and the
  // day is clamped to 29.
  std::int64_t months = static_cast<std::int64_t>(y) * 12 + (m - 1) + numberOfMonths;
  // A negative total month count maps to -1 so that the range check below throws.
  std::int64_t newYear = months >= 0 ? months / 12 : -1;
  if (newYear < 1 || newYear > 9999)
    throw EConvertError("Invalid argument to date encode");
  Word newMonth = static_cast<Word>(months % 12 + 1);
  Word newDay = std::min(d, DaysInAMonth(static_cast<Word>(newYear), newMonth));
  TDateTime result = EncodeDate(static_cast<Word>(newYear), newMonth, newDay);
  // The time is taken as a magnitude and reapplied with the date's sign, as in EncodeDateTime.
  double time = std::fabs(date - std::trunc(date));
  return result >= 0 ? result + time : result - time;
}

TDateTime IncDay(TDateTime date, int numberOfDays) {
  return date + numberOfDays;
}

TDateTime DateOf(TDateTime dateTime) {
  // Whole days toward zero, after millisecond rounding. For example, 45000.99999999999 gives
  // 45001.
  return static_cast<double>(ToStamp(dateTime).days);
}

TDateTime TimeOf(TDateTime dateTime) {
  // Always a non-negative fraction, because ToStamp keeps the magnitude. For example, -1.25 gives
  // 0.25.
  return static_cast<double>(ToStamp(dateTime).msecs) / MSecsPerDay;
}

TDateTime UnixToDateTimeLocal(std::int64_t unixTime) {
  time_t t = static_cast<time_t>(unixTime);
  tm local{};
  // A time that localtime_r cannot convert, or a year outside 1..9999 below, gives 0 (1899-12-30).
  if (!localtime_r(&t, &local))
    return 0;
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                     static_cast<Word>(local.tm_mday), date)) {
    return 0;
  }
  // Milliseconds are 0 because Unix time here is in whole seconds. The capped fields are all in
  // range, so the result is not checked.
  TryEncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min),
                static_cast<Word>(std::min(local.tm_sec, 59)), 0, time);
  return date >= 0 ? date + time : date - time;
}

std::int64_t DateTimeToUnixLocal(TDateTime dateTime) {
  Word y, m, d, h, n, s, z;
  // Decoding rounds to the millisecond, and the milliseconds are then dropped.
  DecodeDateTime(dateTime, y, m, d, h, n, s, z);
  tm local{};
  local.tm_year = y - 1900;
  local.tm_mon = m - 1;
  local.tm_mday = d;
  local.tm_hour = h;
  local.tm_min = n;
  local.tm_sec = s;
  // A value of -1 lets mktime decide from the zone rules whether daylight saving applies. A mktime
  // failure (-1) is returned as is.
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(mktime(&local));
}

// ---- FormatDateTime ------------------------------------------------------------------------------------

namespace {

// Decodes the value once in the constructor. Append then walks the format and writes into fOut,
// recursing for specifiers that expand to settings formats.
class DateTimeFormatter {
 public:
  DateTimeFormatter(TDateTime dt, const TFormatSettings& settings) : fSettings(settings) {
    DecodeDateTime(dt, fYear, fMonth, fDay, fHour, fMin, fSec, fMSec);
    fDayOfWeek = DayOfWeek(dt);
  }

  std::string Run(const std::string& format) {
    // An empty format is treated as "C" (short date, then long time).
    Append(format.empty() ? std::string("C") : format, 0);
    return fOut;
  }

 private:
  void Number(int value, int minDigits) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits) {
      // Left-pads with zeros. For example, Number(5, 2) writes "05", and a value already as long
      // as minDigits is not padded.
      fOut.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    fOut += digits;
  }

  static bool StartsWithNoCase(const std::string& s, std::size_t i, const char* what) {
    // The bound check comes first because substr throws for a position past the end.
    return i <= s.size() && plat::StartsWithAscii(std::string_view(s).substr(i), what);
  }

  // Whether an am/pm specifier follows position i (outside quotes): the hour then counts 12 hours.
  static bool TwelveHourClock(const std::string& format, std::size_t i) {
    // Scans only the rest of the current format string. An am/pm before the hour, or in an
    // enclosing format, does not count, and an unterminated quote ends the scan with false.
    while (i < format.size()) {
      char c = format[i];
      if (c == '"' || c == '\'') {
        std::size_t end = format.find(c, i + 1);
        if (end == std::string::npos)
          return false;
        i = end + 1;
        continue;
      }
      if (plat::AsciiUpper(c) == 'A' &&
          (StartsWithNoCase(format, i, "AM/PM") || StartsWithNoCase(format, i, "A/P") ||
           StartsWithNoCase(format, i, "AMPM"))) {
        return true;
      }
      ++i;
    }
    return false;
  }

  void Append(const std::string& format, int nesting) {
    if (nesting > kMaxFormatNesting)
      return;
    // Remembers the last letter seen, so that "m" directly after an "h" group becomes minutes,
    // even across non-letters: "hh:mm" gives the minute.
    char lastToken = ' ';
    std::size_t i = 0;
    while (i < format.size()) {
      char starter = format[i];
      char token = plat::AsciiUpper(starter);
      if (token >= 'A' && token <= 'Z') {
        if (token == 'M' && lastToken == 'H')
          token = 'N';
        lastToken = token;
      }
      std::size_t count = 1;
      // The run compares against the original character case-insensitively, so "Mm" counts as 2.
      // After the M-to-N change, the run still counts m characters.
      auto countRun = [&]() {
        while (i + count < format.size() && plat::AsciiUpper(format[i + count]) == plat::AsciiUpper(starter))
          ++count;
      };
      switch (token) {
        case 'Y':
          countRun();
          if (count <= 2) {
            // "y" and "yy" give two digits (2024 gives "24"); "yyy" and longer give four.
            Number(fYear % 100, 2);
          } else {
            Number(fYear, 4);
          }
          break;
        case 'M':
          countRun();
          if (count <= 2) {
            Number(fMonth, static_cast<int>(count));
          } else if (fMonth >= 1 && fMonth <= 12) {
            // "mmm" writes the short name; four or more m characters write the long name.
            fOut += count == 3 ? fSettings.ShortMonthNames[fMonth - 1] : fSettings.LongMonthNames[fMonth - 1];
          }
          break;
        case 'D':
          countRun();
          if (count <= 2) {
            Number(fDay, static_cast<int>(count));
          } else if (count == 3) {
            fOut += fSettings.ShortDayNames[static_cast<std::size_t>(fDayOfWeek - 1)];
          } else if (count == 4) {
            fOut += fSettings.LongDayNames[static_cast<std::size_t>(fDayOfWeek - 1)];
          } else if (count == 5) {
            // "ddddd" expands the short date format and six or more d characters expand the long
            // one, each one nesting level deeper.
            Append(fSettings.ShortDateFormat, nesting + 1);
          } else {
            Append(fSettings.LongDateFormat, nesting + 1);
          }
          break;
        case 'H': {
          countRun();
          int hour = fHour;
          if (TwelveHourClock(format, i + count)) {
            // 0 becomes 12 and 13 becomes 1.
            hour %= 12;
            if (hour == 0)
              hour = 12;
          }
          Number(hour, count >= 2 ? 2 : 1);
          break;
        }
        case 'N':
          countRun();
          Number(fMin, count >= 2 ? 2 : 1);
          break;
        case 'S':
          countRun();
          Number(fSec, count >= 2 ? 2 : 1);
          break;
        case 'Z':
          countRun();
          // The minimum width follows the run length, capped at 3. For example, 5 ms is "5", "05"
          // or "005".
          Number(fMSec, static_cast<int>(std::min<std::size_t>(count, 3)));
          break;
        case 'T':
          countRun();
          // "t" expands the short time format; "tt" and longer expand the long time format.
          Append(count == 1 ? fSettings.ShortTimeFormat : fSettings.LongTimeFormat, nesting + 1);
          break;
        case 'C':
          countRun();
          Append(fSettings.ShortDateFormat, nesting + 1);
          // Milliseconds are ignored, so 00:00:00.500 still counts as midnight.
          if (fHour != 0 || fMin != 0 || fSec != 0) {
            fOut += ' ';
            Append(fSettings.LongTimeFormat, nesting + 1);
          }
          break;
        case 'A':
          // AmPm returns how many characters it consumed, replacing the run length.
          count = AmPm(format, i);
          break;
        case '/':
          // A zero separator writes nothing.
          if (fSettings.DateSeparator != '\0')
            fOut += fSettings.DateSeparator;
          break;
        case ':':
          if (fSettings.TimeSeparator != '\0')
            fOut += fSettings.TimeSeparator;
          break;
        case '"':
        case '\'': {
          std::size_t end = format.find(starter, i + 1);
          if (end == std::string::npos)
            end = format.size();
          fOut.append(format, i + 1, end - i - 1);
          // Skips both quotes. If the quote is unterminated, i ends one past the size, which ends
          // the loop.
          count = end - i + 1;
          break;
        }
        default:
          // Any other character is copied as written, including letters that are not specifiers.
          fOut += starter;
          break;
      }
      i += count;
    }
  }

  // Writes an am/pm specifier at i and returns its length; a lone "a" is copied.
  std::size_t AmPm(const std::string& format, std::size_t i) {
    const bool pm = fHour >= 12;
    if (StartsWithNoCase(format, i, "AM/PM")) {
      // Copies the matching half of the specifier as written, so "am/pm" at 15:00 gives "pm".
      fOut.append(format, pm ? i + 3 : i, 2);
      return 5;
    }
    if (StartsWithNoCase(format, i, "A/P")) {
      // Writes the "a" or the "p" of "a/p" in its written case.
      fOut += format[pm ? i + 2 : i];
      return 3;
    }
    if (StartsWithNoCase(format, i, "AMPM")) {
      fOut += pm ? fSettings.TimePMString : fSettings.TimeAMString;
      return 4;
    }
    fOut += format[i];
    return 1;
  }

  // A reference, so the formatter must not outlive the settings. FormatDateTime builds one for
  // each call only.
  const TFormatSettings& fSettings;
  // These stay 0 when the value's date falls outside years 1..9999.
  Word fYear = 0, fMonth = 0, fDay = 0, fHour = 0, fMin = 0, fSec = 0, fMSec = 0;
  // 1..7, used minus one as the index into the Sunday-first day name arrays.
  int fDayOfWeek = 1;
  std::string fOut;
};

}  // namespace

std::string FormatDateTime(const std::string& format, TDateTime dateTime) {
  // Uses the process-wide FormatSettings as it is at call time, including any replacement made by
  // ScopedFormatSettings.
  return FormatDateTime(format, dateTime, FormatSettings);
}

std::string FormatDateTime(const std::string& format, TDateTime dateTime, const TFormatSettings& settings) {
  return DateTimeFormatter(dateTime, settings).Run(format);
}

std::string DateTimeToStr(TDateTime dateTime) {
  return DateTimeToStr(dateTime, FormatSettings);
}
std::string DateTimeToStr(TDateTime dateTime, const TFormatSettings& settings) {
  return FormatDateTime("c", dateTime, settings);
}
std::string DateToStr(TDateTime date) {
  return DateToStr(date, FormatSettings);
}
std::string DateToStr(TDateTime date, const TFormatSettings& settings) {
  // "ddddd" expands the short date format.
  return FormatDateTime("ddddd", date, settings);
}
std::string TimeToStr(TDateTime time) {
  return TimeToStr(time, FormatSettings);
}
std::string TimeToStr(TDateTime time, const TFormatSettings& settings) {
  // "tt" expands the long time format.
  return FormatDateTime("tt", time, settings);
}
