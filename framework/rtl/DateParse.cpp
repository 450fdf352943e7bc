// Reading dates and times: StrToDate, StrToTime, StrToDateTime.
#include <cstring>

#include "platform/core/Ascii.h"

#include "framework/rtl/DateTime.h"
#include "framework/rtl/Exception.h"

namespace {

enum class DateOrder { MDY, DMY, YMD };

// The first y/e, m or d letter outside quoted literals decides the order: "dd/mm/yyyy" gives DMY
// and "yyyy-mm-dd" gives YMD. A format with none of these letters, or an unclosed quote reached
// before one, gives MDY.
DateOrder GetDateOrder(const std::string& shortDateFormat) {
  for (std::size_t i = 0; i < shortDateFormat.size(); ++i) {
    char c = shortDateFormat[i];
    if (c == '"' || c == '\'') {
      std::size_t end = shortDateFormat.find(c, i + 1);
      if (end == std::string::npos)
        break;
      i = end;
      continue;
    }
    switch (c) {
      case 'y':
      case 'Y':
      case 'e':
      case 'E':
        return DateOrder::YMD;
      case 'm':
      case 'M':
        return DateOrder::MDY;
      case 'd':
      case 'D':
        return DateOrder::DMY;
      default:
        break;
    }
  }
  return DateOrder::MDY;
}

// Every method skips blanks first and, on failure, puts fPos back where it was, so callers can try
// one alternative after another without undoing anything. It holds references, so the string and
// settings must outlive it.
class Scanner {
 public:
  Scanner(const std::string& s, const TFormatSettings& settings) : fS(s), fSettings(settings) {}

  void Blanks() {
    while (fPos < fS.size() && (fS[fPos] == ' ' || fS[fPos] == '\t'))
      ++fPos;
  }
  bool AtEnd() {
    Blanks();
    return fPos >= fS.size();
  }
  // A character after optional blanks.
  bool Char(char c) {
    std::size_t saved = fPos;
    Blanks();
    // '\0' never matches, so a separator that is unset cannot be consumed.
    if (c != '\0' && fPos < fS.size() && fS[fPos] == c) {
      ++fPos;
      return true;
    }
    fPos = saved;
    return false;
  }
  // Up to four digits after optional blanks; length receives how many.
  bool Number(int& value, int& length) {
    std::size_t saved = fPos;
    Blanks();
    value = 0;
    length = 0;
    // At most four digits are read; a fifth digit makes the field fail, so "12345" is rejected
    // rather than split.
    while (fPos < fS.size() && fS[fPos] >= '0' && fS[fPos] <= '9' && length < 4) {
      value = value * 10 + (fS[fPos] - '0');
      ++fPos;
      ++length;
    }
    if (length == 0 || (fPos < fS.size() && fS[fPos] >= '0' && fS[fPos] <= '9')) {
      fPos = saved;
      return false;
    }
    return true;
  }
  // A month name (long or short, ASCII case-insensitive) where the month's number would be.
  bool MonthName(int& month) {
    std::size_t saved = fPos;
    Blanks();
    // Long names are tried before short ones, so "June" is not consumed as "Jun" leaving "e". The
    // first name that is a prefix of the remaining text wins.
    for (const auto* names : {&fSettings.LongMonthNames, &fSettings.ShortMonthNames}) {
      for (std::size_t m = 0; m < 12; ++m) {
        const std::string& name = (*names)[m];
        if (!name.empty() && fS.size() - fPos >= name.size() &&
            plat::SameAscii(fS.substr(fPos, name.size()), name)) {
          fPos += name.size();
          month = static_cast<int>(m) + 1;
          return true;
        }
      }
    }
    fPos = saved;
    return false;
  }
  // Text after optional blanks, ASCII case-insensitively.
  bool Text(const std::string& text) {
    std::size_t saved = fPos;
    Blanks();
    // Empty text never matches, so an empty TimeAMString falls through to the literal "AM".
    if (!text.empty() && fS.size() - fPos >= text.size() &&
        plat::SameAscii(fS.substr(fPos, text.size()), text)) {
      fPos += text.size();
      return true;
    }
    fPos = saved;
    return false;
  }

  std::size_t fPos = 0;

 private:
  const std::string& fS;
  const TFormatSettings& fSettings;
};

// Only one- or two-digit years are expanded. With window 50 and base 1975, "80" gives 1980 and
// "20" gives 1920, which is below the base, so it becomes 2020. With window 0 the year just takes
// the base's century.
int ExpandYear(int year, int length, const TFormatSettings& settings) {
  if (length > 2)
    return year;
  int current = CurrentYear();
  int window = settings.TwoDigitYearCenturyWindow;
  int base = current - window;
  year += base / 100 * 100;
  if (window > 0 && year < base)
    year += 100;
  return year;
}

// One date field: a number, or (in the month's place) a month name.
bool Field(Scanner& scan, bool monthPlace, int& value, int& length) {
  if (scan.Number(value, length))
    return true;
  // A month name is never the year field, and only the year uses length, so the 2 given here has
  // no effect.
  if (monthPlace && scan.MonthName(value)) {
    length = 2;
    return true;
  }
  return false;
}

bool ScanDate(Scanner& scan, const TFormatSettings& settings, TDateTime& date) {
  const DateOrder order = GetDateOrder(settings.ShortDateFormat);
  const char sep = settings.DateSeparator;
  int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
  // The month is the first field in MDY and the second in DMY and YMD.
  const bool monthFirst = order == DateOrder::MDY;
  const bool monthSecond = order != DateOrder::MDY;
  if (!Field(scan, monthFirst, n1, l1) || !scan.Char(sep) || !Field(scan, monthSecond, n2, l2))
    return false;
  int year, month, day;
  // The year is optional. Two fields give a day and month in the current year, DMY "5/3" being 5
  // March; in YMD two fields are read as month then day.
  if (scan.Char(sep)) {
    if (!Field(scan, false, n3, l3))
      return false;
    switch (order) {
      case DateOrder::MDY:
        year = ExpandYear(n3, l3, settings);
        month = n1;
        day = n2;
        break;
      case DateOrder::DMY:
        year = ExpandYear(n3, l3, settings);
        month = n2;
        day = n1;
        break;
      default:
        year = ExpandYear(n1, l1, settings);
        month = n2;
        day = n3;
        break;
    }
  } else {
    year = CurrentYear();
    if (order == DateOrder::DMY) {
      day = n1;
      month = n2;
    } else {
      month = n1;
      day = n2;
    }
  }
  // Only these bounds are checked here, before narrowing to Word; the day's upper limit is not
  // checked in this function.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
    return false;
  return TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), date);
}

// 0 for AM, 1 for PM, -1 for neither.
int ScanAmPm(Scanner& scan, const TFormatSettings& settings) {
  // The settings' strings are tried first, then literal AM/PM; matching ignores case, so "pm" is
  // accepted.
  if (scan.Text(settings.TimeAMString))
    return 0;
  if (scan.Text(settings.TimePMString))
    return 1;
  if (scan.Text("AM"))
    return 0;
  if (scan.Text("PM"))
    return 1;
  return -1;
}

bool ScanTime(Scanner& scan, const TFormatSettings& settings, TDateTime& time) {
  // AM/PM may come before the time or, failing that, after it (the second try further down).
  int ampm = ScanAmPm(scan, settings);
  int hour = 0, min = 0, sec = 0, msec = 0, length = 0;
  if (!scan.Number(hour, length))
    return false;
  if (scan.Char(settings.TimeSeparator)) {
    if (!scan.Number(min, length))
      return false;
    if (scan.Char(settings.TimeSeparator)) {
      if (!scan.Number(sec, length))
        return false;
      if (scan.Char(settings.DecimalSeparator)) {
        if (!scan.Number(msec, length))
          return false;
        // The digits are a fraction of a second.
        while (length < 3) {
          // The digits are scaled to milliseconds: ".5" gives 500 and ".25" gives 250. Four digits
          // are rounded, and ".9996" gives (9996 + 5) / 10 = 1000, which is clamped to 999.
          msec *= 10;
          ++length;
        }
        if (length == 4)
          msec = (msec + 5) / 10;
        if (msec > 999)
          msec = 999;
      }
    }
  }
  if (ampm < 0)
    ampm = ScanAmPm(scan, settings);
  if (ampm >= 0) {
    // With AM/PM only hours 1 to 12 are allowed: 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15,
    // while "0 PM" fails.
    if (hour < 1 || hour > 12)
      return false;
    if (hour == 12)
      hour = 0;
    if (ampm == 1)
      hour += 12;
  }
  // Without AM/PM the hour must be at most 23.
  if (hour > 23 || min > 59 || sec > 59)
    return false;
  return TryEncodeTime(static_cast<Word>(hour), static_cast<Word>(min), static_cast<Word>(sec),
                       static_cast<Word>(msec), time);
}

[[noreturn]] void Invalid(const std::string& s, const char* what) {
  throw EConvertError("'" + s + "' is not a valid " + what);
}

}  // namespace

bool TryStrToDate(const std::string& s, TDateTime& value) {
  return TryStrToDate(s, value, FormatSettings);
}

bool TryStrToDate(const std::string& s, TDateTime& value, const TFormatSettings& settings) {
  Scanner scan(s, settings);
  TDateTime date = 0;
  // The date must fill the whole string, so a date followed by a time fails here.
  if (!ScanDate(scan, settings, date) || !scan.AtEnd())
    return false;
  value = date;
  return true;
}

TDateTime StrToDate(const std::string& s) {
  return StrToDate(s, FormatSettings);
}

TDateTime StrToDate(const std::string& s, const TFormatSettings& settings) {
  TDateTime value = 0;
  if (!TryStrToDate(s, value, settings))
    Invalid(s, "date");
  return value;
}

TDateTime StrToDateDef(const std::string& s, TDateTime defaultValue) {
  TDateTime value = 0;
  return TryStrToDate(s, value) ? value : defaultValue;
}

bool TryStrToTime(const std::string& s, TDateTime& value) {
  return TryStrToTime(s, value, FormatSettings);
}

bool TryStrToTime(const std::string& s, TDateTime& value, const TFormatSettings& settings) {
  Scanner scan(s, settings);
  TDateTime time = 0;
  if (!ScanTime(scan, settings, time) || !scan.AtEnd())
    return false;
  value = time;
  return true;
}

TDateTime StrToTime(const std::string& s) {
  return StrToTime(s, FormatSettings);
}

TDateTime StrToTime(const std::string& s, const TFormatSettings& settings) {
  TDateTime value = 0;
  if (!TryStrToTime(s, value, settings))
    Invalid(s, "time");
  return value;
}

bool TryStrToDateTime(const std::string& s, TDateTime& value) {
  return TryStrToDateTime(s, value, FormatSettings);
}

bool TryStrToDateTime(const std::string& s, TDateTime& value, const TFormatSettings& settings) {
  Scanner scan(s, settings);
  TDateTime date = 0, time = 0;
  // ScanDate may consume fields before failing, for example "10" of "10:30" when the separator is
  // '/', so a fresh scanner restarts from the beginning.
  if (!ScanDate(scan, settings, date)) {
    // A time alone.
    Scanner timeOnly(s, settings);
    if (!ScanTime(timeOnly, settings, time) || !timeOnly.AtEnd())
      return false;
    value = time;
    return true;
  }
  // The time after a date is optional, but if anything follows the date it must be a time that
  // fills the rest.
  if (!scan.AtEnd() && (!ScanTime(scan, settings, time) || !scan.AtEnd()))
    return false;
  // For a negative date the time is subtracted, so -2 with 0.25 gives -2.25.
  value = date >= 0 ? date + time : date - time;
  return true;
}

TDateTime StrToDateTime(const std::string& s) {
  return StrToDateTime(s, FormatSettings);
}

TDateTime StrToDateTime(const std::string& s, const TFormatSettings& settings) {
  TDateTime value = 0;
  if (!TryStrToDateTime(s, value, settings))
    Invalid(s, "date and time");
  return value;
}

TDateTime StrToDateTimeDef(const std::string& s, TDateTime defaultValue) {
  TDateTime value = 0;
  // The Def forms always use the global FormatSettings.
  return TryStrToDateTime(s, value) ? value : defaultValue;
}
