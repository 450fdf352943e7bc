// The format settings made from the locale.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

#include "framework/rtl/DateTime.h"
#include "framework/rtl/FormatSettingsInternal.h"

namespace {

// The name a category takes from the environment: LC_ALL, else the category's variable, else LANG.
std::string EnvironmentLocale(const char* category) {
  // Tries LC_ALL first, then the category's own variable, then LANG; a variable that is set but
  // empty is skipped, so LC_ALL="" falls through to the next.
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value)
      return value;
  }
  // With none of the three set, the C locale is used, which Make treats as keeping the invariant
  // settings.
  return "C";
}

bool IsCLocale(const std::string& name) {
  // Names such as "C.UTF-8" match by their "C." prefix, so every C or POSIX variant skips
  // newlocale and leaves the invariant values in place.
  return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Owns one locale_t for its lifetime; copying is deleted so the handle is freed by one destructor
// only.
class Locale {
 public:
  // newlocale returns (locale_t)0 for a name it cannot load, which Valid reports; every category
  // of this object comes from the one name.
  explicit Locale(const std::string& name) : fLocale(newlocale(LC_ALL_MASK, name.c_str(), locale_t(0))) {}
  ~Locale() {
    if (fLocale)
      freelocale(fLocale);
  }
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;
  bool Valid() const { return fLocale != locale_t(0); }
  std::string Info(nl_item item) const {
    // Reads from this object's locale rather than the process's global one, so setlocale elsewhere
    // does not affect it; a null result becomes an empty string.
    const char* text = nl_langinfo_l(item, fLocale);
    return text ? std::string(text) : std::string();
  }

 private:
  locale_t fLocale;
};

struct TimeParts {
  std::string pattern;
  char separator = '\0';
  bool twelveHour = false;
};

// Appends a literal to a pattern: ASCII punctuation and blanks as they are (a first separator becomes
// "/" or ":" and is recorded), other text quoted.
void AppendLiteral(std::string& pattern, const std::string& text) {
  bool plain = true;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // Letters would be read back as pattern fields ("d", "m", "h") and bytes from 0x80 up belong
    // to multibyte text, so either forces the whole literal into quotes: " h" is appended quoted,
    // while ". " is appended unchanged.
    if (u >= 0x80 || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == '"')
      plain = false;
  }
  if (plain) {
    pattern += text;
  } else {
    pattern += '"' + text + '"';
  }
}

// Translates a strftime pattern into the system's date-time pattern. `fieldSeparator` is "/" for dates
// and ":" for times: the first separator character between two fields becomes it, and its value is
// returned in `separator`.
std::string TranslatePattern(const std::string& fmt, const Locale* locale, char fieldSeparator,
                             char& separator, bool& twelveHour, int depth = 0) {
  std::string pattern;
  std::string literal;
  // fieldSeen turns true after the first field, so a separator before any field is never taken as
  // the date or time separator.
  bool fieldSeen = false;
  auto flushLiteral = [&](bool beforeField) {
    if (literal.empty())
      return;
    // Only a single separator character standing between two fields counts, and a blank never
    // does; "%d.%m.%Y" with fieldSeparator '/' records '.' and yields "dd/mm/yyyy", while a later,
    // different separator stays as written.
    if (fieldSeen && beforeField && literal.size() == 1 && std::strchr("/-.:, ", literal[0]) &&
        literal[0] != ' ') {
      if (separator == '\0')
        separator = literal[0];
      if (literal[0] == separator)
        literal = std::string(1, fieldSeparator);
    }
    if (literal.size() == 1 && literal[0] == fieldSeparator) {
      pattern += literal;
    } else {
      AppendLiteral(pattern, literal);
    }
    literal.clear();
  };
  auto field = [&](const std::string& text) {
    flushLiteral(true);
    pattern += text;
    fieldSeen = true;
  };
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    // Ordinary characters, and a '%' that ends the format, gather in literal until the next field
    // or the end flushes them.
    if (fmt[i] != '%' || i + 1 >= fmt.size()) {
      literal += fmt[i];
      continue;
    }
    ++i;
    bool noPad = false;
    // Skips the flag and modifier characters; only '-' changes the output, choosing "d" over "dd",
    // "h" over "hh" and so on.
    while (i < fmt.size() && std::strchr("-_0^#EO", fmt[i])) {
      if (fmt[i] == '-')
        noPad = true;
      ++i;
    }
    // A format that ends in flags has no conversion letter, so the loop stops.
    if (i >= fmt.size())
      break;
    char c = fmt[i];
    std::string sub;
    switch (c) {
      case 'd':
        field(noPad ? "d" : "dd");
        break;
      case 'e':
        field("d");
        break;
      case 'm':
        field(noPad ? "m" : "mm");
        break;
      case 'y':
        field("yy");
        break;
      case 'Y':
      case 'G':
        field("yyyy");
        break;
      case 'b':
      case 'h':
        field("mmm");
        break;
      case 'B':
        field("mmmm");
        break;
      case 'a':
        field("ddd");
        break;
      case 'A':
        field("dddd");
        break;
      case 'H':
        field(noPad ? "h" : "hh");
        break;
      case 'k':
        field("h");
        break;
      case 'I':
        field(noPad ? "h" : "hh");
        // twelveHour is shared by reference with nested expansions and is only ever set here,
        // never cleared.
        twelveHour = true;
        break;
      case 'l':
        field("h");
        twelveHour = true;
        break;
      case 'M':
        // Minutes map to "n" because "m" already means month in the target pattern.
        field(noPad ? "n" : "nn");
        break;
      case 'S':
        field(noPad ? "s" : "ss");
        break;
      case 'p':
      case 'P':
        field("AMPM");
        twelveHour = true;
        break;
      case 'F':
        // Compound conversions are expanded by translating their strftime equivalent recursively,
        // with the same separator and twelveHour state.
        sub = "%Y-%m-%d";
        break;
      case 'D':
        sub = "%m/%d/%y";
        break;
      case 'T':
        sub = "%H:%M:%S";
        break;
      case 'R':
        sub = "%H:%M";
        break;
      case 'r':
        // %r takes the locale's 12-hour time format; without a locale, as from
        // TranslateStrftimePattern, the fixed pattern is used.
        sub = locale ? locale->Info(T_FMT_AMPM) : std::string("%I:%M:%S %p");
        break;
      case 'n':
      case 't':
        literal += ' ';
        break;
      case '%':
        literal += '%';
        break;
      default:
        // Dropped conversions add nothing, so the literals on either side merge into one;
        // "%H:%M:%S %Z" leaves only a trailing blank literal.
        break;  // time zones, centuries, week numbers: left out
    }
    // depth caps nesting at three levels, so a locale whose %r format refers back to %r cannot
    // recurse without end; the expansion counts as a field for separator detection.
    if (!sub.empty() && depth < 3) {
      flushLiteral(true);
      pattern += TranslatePattern(sub, locale, fieldSeparator, separator, twelveHour, depth + 1);
      fieldSeen = true;
    }
  }
  // A trailing literal (often a blank before a dropped time zone) is kept only when it is not blank.
  bool blank = literal.find_first_not_of(' ') == std::string::npos;
  // Passing false keeps a trailing separator as written instead of turning it into fieldSeparator.
  if (!blank)
    flushLiteral(false);
  // A kept trailing literal such as ". " loses its blanks here, giving ".".
  while (!pattern.empty() && pattern.back() == ' ')
    pattern.pop_back();
  return pattern;
}

// The long time format without its seconds (and the separator before them).
std::string WithoutSeconds(const std::string& longTime) {
  // Prefers "ss", then a single "s"; a ':' just before is removed too, which matches because
  // TranslatePattern already turned the recorded time separator into ':', so "hh:nn:ss AMPM"
  // becomes "hh:nn AMPM".
  std::size_t s = longTime.find("ss");
  std::size_t length = 2;
  if (s == std::string::npos) {
    s = longTime.find('s');
    length = 1;
  }
  // Without a seconds field, the long format is returned unchanged.
  if (s == std::string::npos)
    return longTime;
  std::size_t start = s;
  if (start > 0 && longTime[start - 1] == ':')
    --start;
  return longTime.substr(0, start) + longTime.substr(s + length);
}

// An empty item returns '\0' rather than the fallback, so callers can tell an absent separator
// from a multibyte one.
char SingleByte(const std::string& text, char fallback) {
  if (text.size() == 1)
    return text[0];
  if (text.empty())
    return '\0';
  return fallback;  // a multi-byte separator (a no-break space) reads as a blank
}

void ReadTimeAndDate(const Locale& locale, TFormatSettings& settings) {
  char dateSeparator = '\0', timeSeparator = '\0';
  bool twelveHour = false;
  // D_FMT and T_FMT are each translated with their own separator; twelveHour is reset between the
  // calls because TranslatePattern only ever sets it.
  std::string shortDate = TranslatePattern(locale.Info(D_FMT), &locale, '/', dateSeparator, twelveHour);
  twelveHour = false;
  std::string longTime = TranslatePattern(locale.Info(T_FMT), &locale, ':', timeSeparator, twelveHour);
  // An empty translation keeps the invariant date or time fields; a pattern with no recorded
  // separator falls back to '/' or ':'.
  if (!shortDate.empty()) {
    settings.ShortDateFormat = shortDate;
    settings.DateSeparator = dateSeparator ? dateSeparator : '/';
  }
  if (!longTime.empty()) {
    settings.LongTimeFormat = longTime;
    settings.ShortTimeFormat = WithoutSeconds(longTime);
    settings.TimeSeparator = timeSeparator ? timeSeparator : ':';
  }
  settings.TimeAMString = locale.Info(AM_STR);
  settings.TimePMString = locale.Info(PM_STR);
  if (settings.TimeAMString.empty())
    settings.TimeAMString = "AM";
  if (settings.TimePMString.empty())
    settings.TimePMString = "PM";
  for (int i = 0; i < 12; ++i) {
    // Index 0 holds January, read from ABMON_1 and MON_1 with the following items taken as
    // consecutive constants.
    settings.ShortMonthNames[static_cast<std::size_t>(i)] = locale.Info(static_cast<nl_item>(ABMON_1 + i));
    settings.LongMonthNames[static_cast<std::size_t>(i)] = locale.Info(static_cast<nl_item>(MON_1 + i));
  }
  for (int i = 0; i < 7; ++i) {
    // Index 0 holds ABDAY_1 and DAY_1, the first day of the week, Sunday.
    settings.ShortDayNames[static_cast<std::size_t>(i)] = locale.Info(static_cast<nl_item>(ABDAY_1 + i));
    settings.LongDayNames[static_cast<std::size_t>(i)] = locale.Info(static_cast<nl_item>(DAY_1 + i));
  }
  // There is no long date pattern in the locale data: build one in the short date's field order.
  std::size_t y = shortDate.find_first_of("yY"), d = shortDate.find_first_of("dD");
  // The short date's field order picks the long form: "yyyy/mm/dd" gives "dddd, yyyy mmmm d",
  // "dd/mm/yyyy" gives "dddd, d mmmm yyyy", and anything else, such as "mm/dd/yy" or an empty
  // short date, gives the month-first form.
  if (y != std::string::npos && d != std::string::npos && y < d) {
    settings.LongDateFormat = "dddd, yyyy mmmm d";
  } else if (d != std::string::npos && shortDate.find_first_of("mM") != std::string::npos &&
             d < shortDate.find_first_of("mM")) {
    settings.LongDateFormat = "dddd, d mmmm yyyy";
  } else {
    settings.LongDateFormat = "dddd, mmmm d, yyyy";
  }
}

void ReadNumbers(const Locale& locale, TFormatSettings& settings) {
  settings.DecimalSeparator = SingleByte(locale.Info(RADIXCHAR), '.');
  // Both an empty and a multibyte radix end up as '.'.
  if (settings.DecimalSeparator == '\0')
    settings.DecimalSeparator = '.';
  // An empty THOUSEP stores '\0'; a multibyte one, such as a UTF-8 no-break space, becomes ' '.
  settings.ThousandSeparator = SingleByte(locale.Info(THOUSEP), ' ');
  // With ',' as the decimal separator, the list separator becomes ';' so numbers in a list stay
  // unambiguous.
  settings.ListSeparator = settings.DecimalSeparator == ',' ? ';' : ',';
}

void ReadCurrency(const Locale& locale, TFormatSettings& settings) {
  std::string currency = locale.Info(CRNCYSTR);
  // CRNCYSTR is the symbol behind one position character: a '+' prefix selects formats 3 and 8,
  // any other prefix 0 and 1; one character or less keeps the invariant currency.
  if (currency.size() > 1) {
    settings.CurrencyFormat = currency[0] == '+' ? 3 : 0;
    settings.NegCurrFormat = currency[0] == '+' ? 8 : 1;
    settings.CurrencyString = currency.substr(1);
  }
  std::string fracDigits = locale.Info(__FRAC_DIGITS);
  // The item's first byte holds the digit count as a number, not a digit character, and only 0 to
  // 9 are accepted; a count of 0 reads as an empty string and so also keeps the invariant value.
  if (!fracDigits.empty() && static_cast<unsigned char>(fracDigits[0]) <= 9) {
    settings.CurrencyDecimals = static_cast<std::uint8_t>(fracDigits[0]);
  }
}

TFormatSettings Make(const std::string& timeName, const std::string& numericName,
                     const std::string& moneyName) {
  // Starts from the invariant settings, and each category overwrites only its own fields from its
  // own locale; a C name, or a name newlocale rejects, leaves those fields invariant.
  TFormatSettings settings = TFormatSettings::Invariant();
  if (!IsCLocale(timeName)) {
    // Each Locale is freed at the end of its block, before the next category's locale is opened.
    Locale locale(timeName);
    if (locale.Valid())
      ReadTimeAndDate(locale, settings);
  }
  if (!IsCLocale(numericName)) {
    Locale locale(numericName);
    if (locale.Valid())
      ReadNumbers(locale, settings);
  }
  if (!IsCLocale(moneyName)) {
    Locale locale(moneyName);
    if (locale.Valid())
      ReadCurrency(locale, settings);
  }
  return settings;
}

}  // namespace

namespace rtl_internal {

std::string TranslateStrftimePattern(const std::string& pattern, char fieldSeparator, char& separator) {
  bool twelveHour = false;
  // separator is cleared first because TranslatePattern records into it only while it is '\0'.
  separator = '\0';
  return TranslatePattern(pattern, nullptr, fieldSeparator, separator, twelveHour);
}

std::string ShortTimeFromLongTime(const std::string& longTime) {
  return WithoutSeconds(longTime);
}

}  // namespace rtl_internal

TFormatSettings TFormatSettings::Invariant() {
  return TFormatSettings();
}

TFormatSettings TFormatSettings::FromLocale() {
  // Reads the environment variables, not the locale set by setlocale, so a program's setlocale
  // call does not change the result.
  return Make(EnvironmentLocale("LC_TIME"), EnvironmentLocale("LC_NUMERIC"),
              EnvironmentLocale("LC_MONETARY"));
}

TFormatSettings TFormatSettings::FromLocale(const std::string& localeName) {
  return Make(localeName, localeName, localeName);
}

// Filled once during static initialisation; GetFormatSettings repeats the read and replaces every
// field, including any the program has changed.
TFormatSettings FormatSettings = TFormatSettings::FromLocale();

void GetFormatSettings() {
  FormatSettings = TFormatSettings::FromLocale();
}
