#include "network/ftp/NetFtpListing.h"

#include <array>
#include <cstdint>

#include "framework/rtl/SysUtils.h"
#include "platform/core/Ascii.h"

namespace {

using ParseRule = bool (*)(std::string line, TListingEntry& entry, TDateTime now);

constexpr std::array<const char*, 12> kMonths{"jan", "feb", "mar", "apr", "may", "jun",
                                              "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr const char* kNoAttributes = "----------";

using plat::IsAsciiDigit;
using plat::ParseDecimal;

int NumberOr(const std::string& text, int fallback) {
  std::int64_t value = 0;
  if (!ParseDecimal(text, value) || value < -1000000 || value > 1000000) {
    return fallback;
  }
  return static_cast<int>(value);
}

bool MakeDate(int year, int month, int day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
    return false;
  }
  return TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), date);
}

bool MakeTime(int hour, int minute, TDateTime& time) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    return false;
  }
  return TryEncodeTime(static_cast<Word>(hour), static_cast<Word>(minute), 0, 0, time);
}

bool Contains(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

std::string Part(const std::string& text, std::size_t index, std::size_t count) {
  return index < text.size() ? text.substr(index, count) : std::string();
}

// The text after column `column` of the line, found by position: the columns are counted as ListColumn
// counts them, so text that repeats a column elsewhere in the line cannot move the cut.
std::string TextAfterColumn(const std::string& line, int column) {
  std::size_t pos = 0;
  for (int i = 0; i < column; ++i) {
    pos = line.find(' ', pos);
    if (pos == std::string::npos) {
      return {};
    }
    pos = line.find_first_not_of(' ', pos);
    if (pos == std::string::npos) {
      return {};
    }
  }
  std::size_t end = line.find(' ', pos);
  if (end == std::string::npos) {
    return {};
  }
  return Trim(line.substr(end + 1));
}

// A blank-separated word of a line: where it starts and where it ends (one past its last character).
struct LineWord {
  std::size_t start;
  std::size_t end;
};

std::vector<LineWord> SplitWords(const std::string& line) {
  std::vector<LineWord> words;
  std::size_t pos = line.find_first_not_of(' ');
  while (pos != std::string::npos) {
    std::size_t end = line.find(' ', pos);
    if (end == std::string::npos) {
      end = line.size();
    }
    words.push_back({pos, end});
    pos = line.find_first_not_of(' ', end);
  }
  return words;
}

bool AllDigits(std::string_view text, std::size_t least, std::size_t most) {
  if (text.size() < least || text.size() > most) {
    return false;
  }
  for (char c : text) {
    if (!IsAsciiDigit(c)) {
      return false;
    }
  }
  return true;
}

// "9:05" or "13:08".
bool IsClockWord(std::string_view text) {
  std::size_t colon = text.find(':');
  return colon != std::string_view::npos && AllDigits(text.substr(0, colon), 1, 2) &&
         AllDigits(text.substr(colon + 1), 2, 2);
}

// Two-digit years fall within the hundred years from fifty years before `now`.
int FullYear(int year, TDateTime now) {
  if (year < 0 || year >= 100) {
    return year;
  }
  Word thisYear = 0;
  Word month = 0;
  Word day = 0;
  DecodeDate(now, thisYear, month, day);
  int windowStart = thisYear - 50;
  int result = windowStart / 100 * 100 + year;
  return result < windowStart ? result + 100 : result;
}

// ---- Sizes ---------------------------------------------------------------------------------------------

// The decimal text of a size made of digits; "" (not known) when it is beyond the sizes of files.
std::string ExactSize(std::string_view digits) {
  std::int64_t value = 0;
  return ParseDecimal(digits, value) ? std::to_string(value) : std::string();
}

// A size as servers print it: digits ("9730"); digits in groups of three with "," "." or "'" between
// them, one kind throughout ("9,730", "1.234.567"); or rounded, with a unit ("33.5k", "2M", "1,2GB"). True
// for each of these, with the exact size in `exact`, or "" for a rounded one, whose exact size is not
// known.
bool ReadSize(std::string_view word, std::string& exact) {
  if (AllDigits(word, 1, 20)) {
    exact = ExactSize(word);
    return true;
  }
  const std::size_t first = word.find_first_not_of("0123456789");
  if (first == 0 || first == std::string_view::npos) {
    return false;
  }
  const char separator = word[first];
  if (first <= 3 && (separator == ',' || separator == '.' || separator == '\'')) {
    std::string digits(word.substr(0, first));
    std::size_t at = first;
    while (at < word.size() && word[at] == separator && AllDigits(word.substr(at + 1, 3), 3, 3)) {
      digits += word.substr(at + 1, 3);
      at += 4;
    }
    if (at == word.size() && digits.size() <= 20) {
      exact = ExactSize(digits);
      return true;
    }
  }
  std::size_t at = first;
  if (separator == '.' || separator == ',') {
    at = word.find_first_not_of("0123456789", at + 1);
    if (at == first + 1 || at == std::string_view::npos) {
      return false;
    }
  }
  if (std::string_view("kKmMgGtTpP").find(word[at]) == std::string_view::npos) {
    return false;
  }
  ++at;
  if (at < word.size() && (word[at] == 'B' || word[at] == 'b')) {
    ++at;
  }
  if (at != word.size()) {
    return false;
  }
  exact.clear();
  return true;
}

// The exact size a word holds, or "" when it holds none.
std::string SizeText(std::string_view word) {
  std::string exact;
  return ReadSize(word, exact) ? exact : std::string();
}

// ---- UNIX ----------------------------------------------------------------------------------------------

int NumberOf(std::string_view text) {
  return NumberOr(std::string(text), -1);
}

// Month and day with either a time (this year) or a year. False when no date can be made.
bool ReadMonthDay(int month, int day, std::string_view third, TDateTime now, int yearShift,
                  TDateTime& value) {
  Word thisYear = 0;
  Word thisMonth = 0;
  Word thisDay = 0;
  DecodeDate(now, thisYear, thisMonth, thisDay);
  int year = thisYear;
  int hour = 0;
  int minute = 0;
  std::size_t colon = third.find(':');
  if (colon != std::string_view::npos) {
    hour = NumberOr(std::string(third.substr(0, colon)), 0);
    minute = NumberOr(std::string(third.substr(colon + 1)), 0);
  } else {
    year = NumberOf(third);
  }
  TDateTime date = 0;
  if (!MakeDate(year - yearShift, month, day, date)) {
    return false;
  }
  TDateTime time = 0;
  value = MakeTime(hour, minute, time) ? date + time : date;
  return true;
}

// A date with a time and no year lies within a day from now or before it: one later than that is last
// year's. The current date and time when no date can be made.
std::string MonthDayText(int month, int day, std::string_view third, TDateTime now) {
  TDateTime value = 0;
  if (!ReadMonthDay(month, day, third, now, 0, value)) {
    return DateTimeToStr(now);
  }
  if (value > now + 1 && !ReadMonthDay(month, day, third, now, 1, value)) {
    return DateTimeToStr(now);
  }
  return DateTimeToStr(value);
}

std::string UnixDateText(const std::string& w1, const std::string& w2, const std::string& w3, TDateTime now) {
  return MonthDayText(ListMonthNumber(w1), NumberOf(w2), w3, now);
}

bool IsDayWord(std::string_view text) {
  return AllDigits(text, 1, 2) && NumberOf(text) >= 1 && NumberOf(text) <= 31;
}

bool IsYearWord(std::string_view text) {
  return AllDigits(text, 4, 4) && NumberOf(text) >= 1900 && NumberOf(text) < 2200;
}

// A date with its year, at the time `clock` tells when it tells one; the current date and time when they
// make no date (an ambiguous date is given with the month -1).
std::string FullDateText(int year, int month, int day, std::string_view clock, TDateTime now) {
  TDateTime date = 0;
  if (!MakeDate(FullYear(year, now), month, day, date)) {
    return DateTimeToStr(now);
  }
  if (clock.empty()) {
    return DateTimeToStr(date);
  }
  const std::size_t colon = clock.find(':');
  TDateTime time = 0;
  if (!MakeTime(NumberOf(clock.substr(0, colon)), NumberOf(clock.substr(colon + 1)), time)) {
    return DateTimeToStr(now);
  }
  return DateTimeToStr(date + time);
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

struct DateParts {
  int year = -1;
  int month = -1;
  int day = -1;
};

// Day and month of two numbers that may stand either way round: the only reading when one of them
// cannot be a month (or both are the same), none (month -1) when both readings are dates.
void DayAndMonth(int dayFirst, int monthFirst, DateParts& parts) {
  if (dayFirst == monthFirst || (dayFirst > 12 && monthFirst <= 12)) {
    parts.day = dayFirst;
    parts.month = monthFirst;
  } else if (monthFirst > 12 && dayFirst <= 12) {
    parts.day = monthFirst;
    parts.month = dayFirst;
  }
}

// One word that holds a whole date: "2004-07-15", "1999/10/12", "2004.07.15" (year first), "24-04-2003"
// (day and month either way round, read where only one way makes a date) or "01-jun-99" (a two-digit year
// falls within the hundred years around now). False for any other word.
bool ReadDateWord(std::string_view word, DateParts& parts) {
  const std::size_t first = word.find_first_not_of("0123456789");
  if (first == std::string_view::npos || (word[first] != '-' && word[first] != '/' && word[first] != '.')) {
    return false;
  }
  const std::vector<std::string_view> p = SplitAt(word, word[first]);
  if (p.size() != 3 || !AllDigits(p[2], 1, 4)) {
    return false;
  }
  if (AllDigits(p[0], 4, 4) && AllDigits(p[1], 1, 2) && AllDigits(p[2], 1, 2)) {
    parts = {NumberOf(p[0]), NumberOf(p[1]), NumberOf(p[2])};
    return true;
  }
  if (word[first] != '-' || !AllDigits(p[0], 1, 2)) {
    return false;
  }
  if (AllDigits(p[1], 1, 2) && AllDigits(p[2], 4, 4)) {
    parts = {NumberOf(p[2]), -1, -1};
    DayAndMonth(NumberOf(p[0]), NumberOf(p[1]), parts);
    return true;
  }
  const int month = ListMonthNumber(std::string(p[1]));
  if (month > 0 && (p[2].size() == 2 || p[2].size() == 4)) {
    parts = {NumberOf(p[2]), month, NumberOf(p[0])};
    return true;
  }
  return false;
}

// "09-26": month and day of a date whose time or year follows as a word of its own. A first number that
// cannot be a month while the second can is read as the day.
bool ReadMonthDayWord(std::string_view word, DateParts& parts) {
  const std::vector<std::string_view> p = SplitAt(word, '-');
  if (p.size() != 2 || !AllDigits(p[0], 1, 2) || !AllDigits(p[1], 1, 2)) {
    return false;
  }
  parts.month = NumberOf(p[0]);
  parts.day = NumberOf(p[1]);
  if (parts.month > 12 && parts.day <= 12) {
    std::swap(parts.month, parts.day);
  }
  return true;
}

// A date found in a UNIX line: the index of its last word and its text.
struct DateAnchor {
  std::size_t last = 0;
  std::string date;
};

// The date that starts at word i, when it has one of the shapes servers print and a name follows it:
//   "Oct  2 10:59", "Nov 22  2001"            month, day, time or year
//   "Oct 08, 2002 09:47"                       month, day with a comma, year, and a time or not
//   "2004-07-15", "1999/10/12 17:12", "2004.07.15", "24-04-2003 17:12", "01-jun-99"
//                                              one word (ReadDateWord), and a time or not
//   "09-26 13:45", "09-26 2000"                month and day, time or year
bool DateAt(const std::vector<std::string_view>& w, std::size_t i, TDateTime now, DateAnchor& anchor) {
  const std::size_t n = w.size();
  // The time that may follow a date with its year, at word k: taken when a name still follows it.
  auto timeAt = [&](std::size_t k) { return k + 1 < n && IsClockWord(w[k]) ? w[k] : std::string_view(); };
  auto found = [&](std::size_t last, std::string date) {
    anchor = {last, std::move(date)};
    return last + 1 < n;
  };
  if (const int month = ListMonthNumber(std::string(w[i])); month > 0 && i + 2 < n) {
    if (IsDayWord(w[i + 1]) && (IsClockWord(w[i + 2]) || IsYearWord(w[i + 2]))) {
      return found(i + 2, MonthDayText(month, NumberOf(w[i + 1]), w[i + 2], now));
    }
    const std::string_view day = w[i + 1].substr(0, w[i + 1].size() - 1);
    if (w[i + 1].ends_with(',') && IsDayWord(day) && IsYearWord(w[i + 2])) {
      const std::string_view clock = timeAt(i + 3);
      return found(clock.empty() ? i + 2 : i + 3,
                   FullDateText(NumberOf(w[i + 2]), month, NumberOf(day), clock, now));
    }
    return false;
  }
  DateParts parts;
  if (ReadDateWord(w[i], parts)) {
    const std::string_view clock = timeAt(i + 1);
    return found(clock.empty() ? i : i + 1, FullDateText(parts.year, parts.month, parts.day, clock, now));
  }
  if (i + 1 < n && ReadMonthDayWord(w[i], parts) && (IsClockWord(w[i + 1]) || IsYearWord(w[i + 1]))) {
    return found(i + 1, MonthDayText(parts.month, parts.day, w[i + 1], now));
  }
  return false;
}

// Reads a UNIX line from its date rather than from its columns: the size is the word right before the
// date, the name all that follows the one blank after it (so a name that begins with a blank keeps it).
// The date has one of the shapes of DateAt. So owner and group names that hold blanks ("Domain Users")
// and bracketed rights ("[RWCEAFMS]") leave size and name where they are. The first date after the
// permissions, the link count and at least one more word counts, so that a name holding a date keeps
// it. False when no such date is found.
bool ReadUnixByDate(const std::string& line, TListingEntry& entry, TDateTime now) {
  const std::vector<LineWord> positions = SplitWords(line);
  std::vector<std::string_view> words;
  words.reserve(positions.size());
  for (const LineWord& word : positions) {
    words.push_back(std::string_view(line).substr(word.start, word.end - word.start));
  }
  std::string size;
  DateAnchor anchor;
  for (std::size_t i = 3; i + 1 < words.size(); ++i) {
    if (ReadSize(words[i - 1], size) && DateAt(words, i, now, anchor)) {
      entry.Size = size;
      entry.Date = anchor.date;
      entry.Name = TrimRight(line.substr(positions[anchor.last].end + 1));
      return true;
    }
  }
  return false;
}

bool ParseUnix(std::string line, TListingEntry& entry, TDateTime now) {
  if (line.size() <= 10) {
    return true;  // accepted, but gives no entry
  }
  line[10] = ' ';  // an ACL or extended-attribute marker after the permissions
  entry.Attributes = ListColumn(line, 0);
  switch (line[0]) {
    case '-':
    case 'f':
      entry.IsDirectory = false;
      break;
    case 'd':
    case 'l':
      entry.IsDirectory = true;
      break;
    default:
      return false;
  }
  if (ReadUnixByDate(line, entry, now)) {
    return true;
  }
  int dateWord = 4;
  int sizeColumn = 3;
  int nameColumn = 6;
  std::string column4 = Trim(ListColumn(line, 4));
  if (ListColumn(line, 1).starts_with("[")) {
    dateWord = 5;
  } else if (!column4.empty() && (column4[0] == '-' || IsAsciiDigit(column4[0]))) {
    dateWord = 5;
    sizeColumn = 4;
    nameColumn = 7;
  }
  entry.Date =
      UnixDateText(ListWord(line, dateWord), ListWord(line, dateWord + 1), ListWord(line, dateWord + 2), now);
  entry.Size = SizeText(ListColumn(line, sizeColumn));
  entry.Name = TextAfterColumn(line, nameColumn);
  return true;
}

// ---- VMS and MVS ---------------------------------------------------------------------------------------

std::string ShortDateOr(int year, int month, int day, TDateTime now) {
  TDateTime date = 0;
  if (!MakeDate(year, month, day, date)) {
    date = DateOf(now);
  }
  return DateToStr(date);
}

// "2-JUN-1998" or "24-FEB-2003": the day has one or two digits.
std::string VmsDateText(const std::string& date, TDateTime now) {
  std::size_t first = date.find('-');
  std::size_t second = first == std::string::npos ? first : date.find('-', first + 1);
  if (second == std::string::npos || !AllDigits(std::string_view(date).substr(0, first), 1, 2)) {
    return ShortDateOr(-1, -1, -1, now);
  }
  return ShortDateOr(NumberOr(date.substr(second + 1, 4), -1),
                     ListMonthNumber(date.substr(first + 1, second - first - 1)),
                     NumberOr(date.substr(0, first), -1), now);
}

bool ParseVms(std::string line, TListingEntry& entry, TDateTime now) {
  for (char& c : line) {
    if (c == '\b' || c == '\t') {
      c = ' ';
    }
  }
  if (!Contains(line, ";")) {
    return false;
  }
  entry.Name = Trim(ListColumn(line, 0));
  if (entry.Name.empty()) {
    return false;
  }
  entry.IsDirectory = Contains(entry.Name, ".DIR");
  entry.Size = ListColumn(line, 1);
  std::size_t slash = entry.Size.find('/');
  if (slash != std::string::npos) {
    entry.Size.resize(slash);
  }
  entry.Date = VmsDateText(Trim(ListColumn(line, 2)), now);
  entry.Link.clear();
  entry.Attributes = kNoAttributes;
  return true;
}

bool ParseMvs(std::string line, TListingEntry& entry, TDateTime now) {
  std::string lower = plat::AsciiLowerCase(line.substr(0, 8));
  if (lower.starts_with("volume") || lower.starts_with("migrated")) {
    return false;
  }
  entry.Name = ListColumn(line, 9);
  if (entry.Name.empty()) {
    entry.Name = ListWord(line, 9);  // the data set name ends the line
  }
  entry.Size = ListColumn(line, 1);
  std::string date = Trim(ListColumn(line, 2));
  entry.Date = ShortDateOr(NumberOr(Part(date, 0, 4), -1), NumberOr(Part(date, 5, 2), -1),
                           NumberOr(Part(date, 8, 2), -1), now);
  entry.Link.clear();
  entry.Attributes = kNoAttributes;
  entry.IsDirectory = false;
  return true;
}

// ---- VM ------------------------------------------------------------------------------------------------

bool ParseVm(std::string line, TListingEntry& entry, TDateTime) {
  entry.Name = ListColumn(line, 0) + "." + ListColumn(line, 1);
  entry.Size = ListColumn(line, 3);
  entry.Date = ListColumn(line, 6) + " " + ListColumn(line, 7);
  entry.IsDirectory = false;
  return true;
}

bool ParseVmVps(std::string line, TListingEntry& entry, TDateTime) {
  if (Contains(line, "=") || Contains(line, "totals:") || Contains(line, " rf trks") ||
      Contains(line, "track limit")) {
    return false;
  }
  entry.Name = "." + ListColumn(line, 1);
  entry.Size = ListColumn(line, 2);
  entry.Date = ListColumn(line, 7) + " " + ListColumn(line, 6);
  entry.IsDirectory = false;
  return true;
}

// ---- NT/DOS --------------------------------------------------------------------------------------------

// "mm-dd-yy[yy]" and "hh:mm" with an optional AM or PM.
bool ReadNtDateTime(const std::string& dateWord, const std::string& timeWord, TDateTime now,
                    TDateTime& value) {
  std::size_t first = dateWord.find('-');
  std::size_t second = first == std::string::npos ? first : dateWord.find('-', first + 1);
  if (second == std::string::npos) {
    return false;
  }
  int month = NumberOr(dateWord.substr(0, first), -1);
  int day = NumberOr(dateWord.substr(first + 1, second - first - 1), -1);
  int year = NumberOr(dateWord.substr(second + 1), -1);
  TDateTime date = 0;
  if (year < 0 || !MakeDate(FullYear(year, now), month, day, date)) {
    return false;
  }
  std::string time = UpperCase(timeWord);
  int halfDay = -1;
  if (time.ends_with("AM") || time.ends_with("PM")) {
    halfDay = time.ends_with("PM") ? 1 : 0;
    time = Trim(time.substr(0, time.size() - 2));
  }
  std::size_t colon = time.find(':');
  if (colon == std::string::npos) {
    return false;
  }
  int hour = NumberOr(time.substr(0, colon), -1);
  int minute = NumberOr(time.substr(colon + 1), -1);
  if (halfDay >= 0) {
    if (hour < 1 || hour > 12) {
      return false;
    }
    hour = hour % 12 + 12 * halfDay;
  }
  TDateTime clock = 0;
  if (!MakeTime(hour, minute, clock)) {
    return false;
  }
  value = date + clock;
  return true;
}

// A line whose time has no AM or PM: its name column is two characters to the left of that of the AM/PM
// layout, so the name is taken as the text after the size or "<DIR>" that follows the time. False for
// AM/PM lines and for lines not of that shape.
bool ReadNtName24(const std::string& line, TListingEntry& entry) {
  const std::vector<LineWord> words = SplitWords(line);
  if (words.size() < 4) {
    return false;
  }
  auto word = [&](std::size_t i) { return line.substr(words[i].start, words[i].end - words[i].start); };
  if (!IsClockWord(word(1))) {
    return false;
  }
  const std::string token = UpperCase(word(2));
  std::string name;
  std::string size = "0";
  if (token == "<DIR>") {
    name = TrimLeft(line.substr(words[2].end));
  } else if (ReadSize(token, size)) {
    name = line.substr(words[2].end + 1);
  } else {
    return false;
  }
  if (Trim(name).empty()) {
    return false;
  }
  entry.Name = name;
  entry.Size = size;
  return true;
}

bool ParseNtDos(std::string line, TListingEntry& entry, TDateTime now) {
  TDateTime value = 0;
  entry.Date = DateTimeToStr(ReadNtDateTime(ListWord(line, 0), ListWord(line, 1), now, value) ? value : now);
  entry.IsDirectory = Contains(plat::AsciiLowerCase(line), "<dir>");
  if (ReadNtName24(line, entry)) {
    return true;
  }
  std::size_t blank = line.size() > 38 ? line.find(' ', 38) : std::string::npos;
  if (blank == std::string::npos) {
    blank = line.rfind(' ');
  }
  if (blank == std::string::npos) {
    return false;
  }
  entry.Name = line.substr(blank + 1);
  std::string before = Trim(line.substr(0, blank));
  std::size_t lastBlank = before.rfind(' ');
  // A folder's "<DIR>" is size 0; a file's size that cannot be read is not known.
  entry.Size = entry.IsDirectory
                   ? "0"
                   : SizeText(lastBlank == std::string::npos ? before : before.substr(lastBlank + 1));
  return !Trim(entry.Name).empty();
}

// ---- HP3000 --------------------------------------------------------------------------------------------

bool ParseHp3000(std::string line, TListingEntry& entry, TDateTime now) {
  if (Contains(line, "-LOGICAL RECORD-") || Contains(line, "LIMIT R/B") || Contains(line, "PATH= ")) {
    return false;
  }
  entry.IsDirectory = line.size() < 16 || line[15] != 'F';
  entry.Name = line.size() > 61 ? line.substr(61) : std::string();
  if (!entry.IsDirectory) {
    if (line.starts_with("   ")) {
      line[1] = 'x';
      line[2] = 'x';
    }
    entry.Size = ListColumn(Trim(line), 3);
    entry.Date = DateToStr(DateOf(now));
  }
  entry.Link.clear();
  entry.Attributes = kNoAttributes;
  return true;
}

bool NoEntries(std::string, TListingEntry&, TDateTime) {
  return false;
}

bool UsesUnixRules(std::uint8_t listingType) {
  return listingType <= 5;
}

// The link cut of a UNIX name: the text before any "->", without the blanks that end it. Blanks that
// begin it are part of the name, which starts after the one blank that follows the date.
std::string UnixLinkCut(const std::string& name) {
  const std::size_t arrow = name.find("->");
  return TrimRight(arrow == std::string::npos ? name : name.substr(0, arrow));
}

ParseRule RuleFor(std::uint8_t listingType) {
  if (UsesUnixRules(listingType)) {
    return ParseUnix;
  }
  switch (listingType) {
    case kListingVmsMultinet:
    case kListingVmsUcx:
      return ParseVms;
    case kListingMvs:
      return ParseMvs;
    case kListingVm:
      return ParseVm;
    case kListingVmVps:
      return ParseVmVps;
    case kListingNtDos:
      return ParseNtDos;
    case kListingHp3000:
      return ParseHp3000;
    default:
      return NoEntries;
  }
}

// A VMS name too long for its column stands alone on its line; its size, date, owner and rights follow
// on the next line, which starts with blanks and a size ("4/15" or "4").
bool IsVmsWrappedName(const std::string& line) {
  const std::string name = Trim(line);
  return Contains(name, ";") && name.find_first_of(" \t") == std::string::npos;
}

bool IsVmsDataLine(const std::string& line) {
  if (line.empty() || (line[0] != ' ' && line[0] != '\t')) {
    return false;
  }
  const std::string trimmed = Trim(line);
  const std::string size = trimmed.substr(0, trimmed.find_first_of(" \t"));
  const std::size_t slash = size.find('/');
  return slash == std::string::npos ? AllDigits(size, 1, 20)
                                    : AllDigits(std::string_view(size).substr(0, slash), 1, 20) &&
                                          AllDigits(std::string_view(size).substr(slash + 1), 1, 20);
}

// Lines that frame a listing rather than name an entry: headers and totals, the entries of kinds that
// are never transferred (UNIX devices, pipes and sockets; migrated MVS data sets), and the lines the
// VM/VPS and HP3000 rules leave out by name.
bool IsFrameLine(std::uint8_t listingType, const std::string& line) {
  const std::string lower = plat::AsciiLowerCase(Trim(line));
  if (UsesUnixRules(listingType)) {
    return lower.starts_with("total") ||
           (line.size() > 10 && std::string_view("bcps").find(line[0]) != std::string_view::npos);
  }
  switch (listingType) {
    case kListingVmsMultinet:
    case kListingVmsUcx:
      return lower.starts_with("directory ") || lower.starts_with("total of ") ||
             lower.starts_with("grand total");
    case kListingMvs:
    case kListingVmVps:
    case kListingHp3000: {
      TListingEntry entry;
      return !RuleFor(listingType)(line, entry, 0);
    }
    default:
      return false;
  }
}

}  // namespace

std::string ListWord(const std::string& line, int n) {
  std::string rest = line;
  for (int i = 0; i < n; ++i) {
    std::size_t blank = rest.find(' ');
    if (blank == std::string::npos) {
      return {};
    }
    rest = Trim(rest.substr(blank + 1));
  }
  std::size_t blank = rest.find(' ');
  return Trim(blank == std::string::npos ? rest : rest.substr(0, blank));
}

std::string ListColumn(const std::string& line, int n) {
  std::string reduced;
  reduced.reserve(line.size());
  for (char c : line) {
    if (c != ' ' || reduced.empty() || reduced.back() != ' ') {
      reduced += c;
    }
  }
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) {
    std::size_t blank = reduced.find(' ', start);
    if (blank == std::string::npos) {
      return {};
    }
    start = blank + 1;
  }
  std::size_t end = reduced.find(' ', start);
  return end == std::string::npos ? std::string() : reduced.substr(start, end - start);
}

std::string ListTextAfter(const std::string& line, const std::string& text) {
  std::size_t at = text.empty() ? std::string::npos : line.find(text);
  if (at == std::string::npos) {
    return {};
  }
  std::size_t start = at + text.size() + 1;
  return start >= line.size() ? std::string() : Trim(line.substr(start));
}

std::string ListLinkCut(const std::string& text) {
  std::size_t arrow = text.find("->");
  return Trim(arrow == std::string::npos ? text : text.substr(0, arrow));
}

int ListLastPos(const std::string& line, const std::string& text) {
  if (text.empty()) {
    return 0;
  }
  std::size_t at = line.rfind(text);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

int ListMonthNumber(const std::string& text) {
  std::string lower = plat::AsciiLowerCase(text);
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (lower == kMonths[i]) {
      return static_cast<int>(i) + 1;
    }
  }
  return -1;
}

std::uint8_t DetectListingStyle(const std::vector<std::string>& lines, std::uint8_t current) {
  for (const std::string& line : lines) {
    if (Trim(line).empty()) {
      continue;
    }
    std::string lower = plat::AsciiLowerCase(line.substr(0, 6));
    if (lower == "volume") {
      return kListingMvs;
    }
    if (lower.starts_with("total")) {
      return kListingUnix;
    }
    return IsAsciiDigit(line[0]) ? kListingNtDos : kListingUnix;
  }
  return current;
}

bool ParseListingLine(std::uint8_t listingType, const std::string& line, TListingEntry& entry,
                      TDateTime now) {
  entry = TListingEntry();
  return RuleFor(listingType)(line, entry, now);
}

void SplitListingLines(std::uint8_t listingType, const std::vector<std::string>& lines, TDateTime now,
                       const std::function<void(const TListingEntry&)>& add,
                       const std::function<void(const std::string&)>& unread) {
  const bool vms = listingType == kListingVmsMultinet || listingType == kListingVmsUcx;
  TListingEntry entry;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (Trim(line).empty()) {
      continue;
    }
    if (listingType == kListingUnix && line.size() >= 15 && line.compare(10, 5, "     ") == 0) {
      line[13] = '1';
    }
    if (vms && i + 1 < lines.size() && IsVmsWrappedName(line) && IsVmsDataLine(lines[i + 1])) {
      line = Trim(line) + " " + Trim(lines[++i]);
    }
    if (ParseListingLine(listingType, line, entry, now)) {
      entry.Name = UsesUnixRules(listingType) ? UnixLinkCut(entry.Name) : ListLinkCut(entry.Name);
      if (!entry.Name.empty()) {  // a name made only of a link part names nothing
        add(entry);
        continue;
      }
    }
    if (unread && !IsFrameLine(listingType, line)) {
      unread(line);
    }
  }
}
