#include "network/ftp/NetFtpListing.h"

#include <array>
#include <cctype>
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

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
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

// ---- UNIX ----------------------------------------------------------------------------------------------

// Month, day and either a time (this year) or a year. False when no date can be made.
bool ReadUnixDate(const std::string& monthWord, const std::string& dayWord, const std::string& third,
                  TDateTime now, int yearShift, TDateTime& value) {
  Word thisYear = 0;
  Word thisMonth = 0;
  Word thisDay = 0;
  DecodeDate(now, thisYear, thisMonth, thisDay);
  int month = ListMonthNumber(monthWord);
  int day = NumberOr(dayWord, -1);
  int year = thisYear;
  int hour = 0;
  int minute = 0;
  std::size_t colon = third.find(':');
  if (colon != std::string::npos) {
    hour = NumberOr(third.substr(0, colon), 0);
    minute = NumberOr(third.substr(colon + 1), 0);
  } else {
    year = NumberOr(third, -1);
  }
  TDateTime date = 0;
  if (!MakeDate(year - yearShift, month, day, date)) {
    return false;
  }
  TDateTime time = 0;
  value = MakeTime(hour, minute, time) ? date + time : date;
  return true;
}

std::string UnixDateText(const std::string& w1, const std::string& w2, const std::string& w3, TDateTime now) {
  TDateTime value = 0;
  if (!ReadUnixDate(w1, w2, w3, now, 0, value)) {
    return DateTimeToStr(now);
  }
  if (value > now + 1 && !ReadUnixDate(w1, w2, w3, now, 1, value)) {
    return DateTimeToStr(now);
  }
  return DateTimeToStr(value);
}

bool IsDayWord(std::string_view text) {
  return AllDigits(text, 1, 2) && NumberOr(std::string(text), 0) >= 1 && NumberOr(std::string(text), 0) <= 31;
}

bool IsYearWord(std::string_view text) {
  return AllDigits(text, 4, 4) && NumberOr(std::string(text), 0) >= 1900 &&
         NumberOr(std::string(text), 0) < 2200;
}

// "2005-04-08".
bool IsIsoDateWord(std::string_view text) {
  return text.size() == 10 && text[4] == '-' && text[7] == '-' && AllDigits(text.substr(0, 4), 4, 4) &&
         AllDigits(text.substr(5, 2), 2, 2) && AllDigits(text.substr(8, 2), 2, 2);
}

std::string IsoDateText(std::string_view date, std::string_view clock, TDateTime now) {
  TDateTime day = 0;
  TDateTime time = 0;
  std::size_t colon = clock.find(':');
  if (!MakeDate(NumberOr(std::string(date.substr(0, 4)), -1), NumberOr(std::string(date.substr(5, 2)), -1),
                NumberOr(std::string(date.substr(8, 2)), -1), day) ||
      !MakeTime(NumberOr(std::string(clock.substr(0, colon)), -1),
                NumberOr(std::string(clock.substr(colon + 1)), -1), time)) {
    return DateTimeToStr(now);
  }
  return DateTimeToStr(day + time);
}

// Reads a UNIX line from its date rather than from its columns: the size is the number right before the
// date, the name all that follows it. The date is a month word, a day and a time or a year, or (as
// "ls --time-style=long-iso" prints it) an ISO date and a time. So owner and group names that hold
// blanks ("Domain Users") and bracketed rights ("[RWCEAFMS]") leave size and name where they are. The
// first date after the permissions, the link count and at least one more word counts, so that a name
// holding a date keeps it. False when no such date is found.
bool ReadUnixByDate(const std::string& line, TListingEntry& entry, TDateTime now) {
  const std::vector<LineWord> words = SplitWords(line);
  auto word = [&](std::size_t i) {
    return std::string_view(line).substr(words[i].start, words[i].end - words[i].start);
  };
  for (std::size_t i = 3; i + 2 < words.size(); ++i) {
    if (!AllDigits(word(i - 1), 1, 20)) {
      continue;
    }
    std::size_t last = 0;
    std::string date;
    if (ListMonthNumber(std::string(word(i))) > 0 && IsDayWord(word(i + 1)) &&
        (IsClockWord(word(i + 2)) || IsYearWord(word(i + 2))) && i + 3 < words.size()) {
      last = i + 2;
      date = UnixDateText(std::string(word(i)), std::string(word(i + 1)), std::string(word(i + 2)), now);
    } else if (IsIsoDateWord(word(i)) && IsClockWord(word(i + 1))) {
      last = i + 1;
      date = IsoDateText(word(i), word(i + 1), now);
    } else {
      continue;
    }
    entry.Size = std::string(word(i - 1));
    entry.Date = date;
    entry.Name = Trim(line.substr(words[last].end));
    return true;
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
  entry.Size = ListColumn(line, sizeColumn);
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
  std::string lower = LowerAscii(line.substr(0, 8));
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

int FullYear(int year, TDateTime now) {
  if (year >= 100) {
    return year;
  }
  Word thisYear = 0;
  Word month = 0;
  Word day = 0;
  DecodeDate(now, thisYear, month, day);
  int windowStart = thisYear - 50;  // two-digit years fall within the 100 years from here
  int result = windowStart / 100 * 100 + year;
  return result < windowStart ? result + 100 : result;
}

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
  if (token == "<DIR>") {
    name = TrimLeft(line.substr(words[2].end));
  } else if (AllDigits(token, 1, 20)) {
    name = line.substr(words[2].end + 1);
  } else {
    return false;
  }
  if (Trim(name).empty()) {
    return false;
  }
  std::int64_t size = 0;
  if (token == "<DIR>" || !ParseDecimal(token, size)) {
    size = 0;
  }
  entry.Name = name;
  entry.Size = std::to_string(size);
  return true;
}

bool ParseNtDos(std::string line, TListingEntry& entry, TDateTime now) {
  TDateTime value = 0;
  entry.Date = DateTimeToStr(ReadNtDateTime(ListWord(line, 0), ListWord(line, 1), now, value) ? value : now);
  entry.IsDirectory = Contains(LowerAscii(line), "<dir>");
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
  std::int64_t size = 0;
  if (!ParseDecimal(lastBlank == std::string::npos ? before : before.substr(lastBlank + 1), size) ||
      size < 0) {
    size = 0;
  }
  entry.Size = std::to_string(size);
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

ParseRule RuleFor(std::uint8_t listingType) {
  switch (listingType) {
    case kListingUnixNoDetect:
    case kListingAutomatic:
    case kListingUnix:
    case 3:
    case 4:
    case 5:
      return ParseUnix;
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
  const std::string lower = LowerAscii(Trim(line));
  switch (listingType) {
    case kListingUnixNoDetect:
    case kListingAutomatic:
    case kListingUnix:
    case 3:
    case 4:
    case 5:
      return lower.starts_with("total") ||
             (line.size() > 10 && std::string_view("bcps").find(line[0]) != std::string_view::npos);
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
  std::string lower = LowerAscii(text);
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
    std::string lower = LowerAscii(line.substr(0, 6));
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
      entry.Name = ListLinkCut(entry.Name);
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
