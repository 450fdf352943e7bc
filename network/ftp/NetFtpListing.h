// The analysis of directory listings: the word and column functions, the detection of the server's
// listing style and the rules that split one listing line of each style into name, kind, size, date,
// attributes and link. TNetFTP drives these for every listing it fills.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/rtl/DateTime.h"

// Listing styles (TNetFTP.ListingType).
inline constexpr std::uint8_t kListingUnixNoDetect = 0;
inline constexpr std::uint8_t kListingAutomatic = 1;
inline constexpr std::uint8_t kListingUnix = 2;
inline constexpr std::uint8_t kListingVmsMultinet = 6;
inline constexpr std::uint8_t kListingVmsUcx = 7;
inline constexpr std::uint8_t kListingMvs = 8;
inline constexpr std::uint8_t kListingMac = 9;
inline constexpr std::uint8_t kListingQvt = 11;
inline constexpr std::uint8_t kListingNcsa = 12;
inline constexpr std::uint8_t kListingVm = 14;
inline constexpr std::uint8_t kListingVmVps = 15;
inline constexpr std::uint8_t kListingNtDos = 16;
inline constexpr std::uint8_t kListingHp3000 = 17;

// What one accepted line gives. Fields a style's rules do not set stay empty.
struct TListingEntry {
  std::string Name;
  bool IsDirectory = false;
  std::string Attributes;
  std::string Link;
  std::string Date;
  std::string Size;
};

// Deletes n times everything up to and including the first blank, trimming after each deletion, then
// takes the text up to the next blank (the last word whole); fewer than n blanks give "".
std::string ListWord(const std::string& line, int n);
// Column n (0-based) of the line with every run of blanks reduced to one; "" when no blank follows it
// (the last word of a line is never a column) or when there are fewer than n blanks.
std::string ListColumn(const std::string& line, int n);
// The text after the first occurrence of `text`, less the one character right after it, trimmed; ""
// when `text` is empty or absent.
std::string ListTextAfter(const std::string& line, const std::string& text);
// The text up to the first "->", trimmed (all of it, trimmed, when there is none).
std::string ListLinkCut(const std::string& text);
// The 1-based position of the last occurrence of `text` in the line; 0 when none.
int ListLastPos(const std::string& line, const std::string& text);
// 1..12 for "Jan".."Dec" in any case; -1 otherwise.
int ListMonthNumber(const std::string& text);

// The style of a listing from its first line that is not blank: "volume" (any case) MVS, "total" (any
// case) UNIX, a digit NT/DOS, anything else UNIX. A listing without such a line leaves `current`.
std::uint8_t DetectListingStyle(const std::vector<std::string>& lines, std::uint8_t current);

// Splits one line by the rules of `listingType`. False when the rules do not accept the line. `now` is
// the moment the listing is read (for dates without a year and for dates that cannot be read).
bool ParseListingLine(std::uint8_t listingType, const std::string& line, TListingEntry& entry, TDateTime now);

// Splits every line that is not blank by the rules of `listingType` and hands each entry that has a name
// to `add`, its name without any "->" part. A UNIX listing without link counts (five blanks after the
// permissions) reads with the columns of one with them; a VMS name alone on its line is read with the
// line of size, date and owner that follows it. Every other line that gives no entry and is not a header,
// a total or an entry of a kind never transferred goes to `unread`, when given.
void SplitListingLines(std::uint8_t listingType, const std::vector<std::string>& lines, TDateTime now,
                       const std::function<void(const TListingEntry&)>& add,
                       const std::function<void(const std::string&)>& unread = {});
