// The system's utility routines: strings, number conversions, Format, file names, files and folders, and
// folder searches. Text is bytes (UTF-8 on Linux); positions are 1-based where the system's are.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/rtl/DateTime.h"
#include "framework/rtl/Exception.h"
#include "framework/rtl/Masks.h"
#include "framework/rtl/System.h"

// ---- Strings --------------------------------------------------------------------------------------------

// Trimming removes every character up to and including the blank (control characters and spaces).
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

// ASCII case changes; other bytes are left alone.
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
// Case changes of user text: Unicode simple case mapping on well-formed UTF-8, covering Basic Latin,
// Latin-1 Supplement, Latin Extended-A, the Greek alphabet with its tonos and dialytika letters (final
// sigma upper-cases to Sigma) and Cyrillic U+0400..U+04FF. Other characters, and bytes that are not valid
// UTF-8, are left alone.
std::string AnsiUpperCase(const std::string& s);
std::string AnsiLowerCase(const std::string& s);

// Byte-wise comparison: < 0, 0, > 0.
int CompareStr(const std::string& a, const std::string& b);
bool SameStr(const std::string& a, const std::string& b);
// Comparison ignoring ASCII case.
int CompareText(const std::string& a, const std::string& b);
bool SameText(const std::string& a, const std::string& b);
// Comparison ignoring case as AnsiUpperCase folds it (AnsiCompareStr is byte-wise, as CompareStr).
int AnsiCompareText(const std::string& a, const std::string& b);
bool AnsiSameText(const std::string& a, const std::string& b);
int AnsiCompareStr(const std::string& a, const std::string& b);
bool AnsiSameStr(const std::string& a, const std::string& b);
// Pos under its system name.
int AnsiPos(const std::string& substr, const std::string& s);

// count copies of c; empty when count <= 0.
std::string StringOfChar(char c, int count);
// s between single quotes, inner single quotes doubled.
std::string QuotedStr(const std::string& s);
// s between double quotes as it stands (inner quotes are not doubled): a name or a value as messages, log
// lines and command lines show it.
std::string Quoted(const std::string& s);
// s between `quote`, inner quotes doubled.
std::string AnsiQuotedStr(const std::string& s, char quote);
// Removes one pair of `quote` from the front of s (doubled inner quotes become single); returns s when it
// does not begin with quote.
std::string AnsiDequotedStr(const std::string& s, char quote);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;
// Replaces the first (or with rfReplaceAll every) occurrence of oldPattern; rfIgnoreCase compares ASCII
// case-insensitively. An empty oldPattern changes nothing.
std::string StringReplace(const std::string& s, const std::string& oldPattern, const std::string& newPattern,
                          TReplaceFlags flags);
// Position (1-based) of the last character of s that is one of delimiters; 0 when none.
int LastDelimiter(const std::string& delimiters, const std::string& s);
bool IsDelimiter(const std::string& delimiters, const std::string& s, int index);
// Replaces every line end (CR LF, lone CR, lone LF) with CR LF.
std::string AdjustLineBreaks(const std::string& s);

// ---- Integer and float conversions ---------------------------------------------------------------------

std::string IntToStr(std::int64_t value);
// Upper-case hexadecimal, at least `digits` digits (zero-padded). Negative values show their two's
// complement in the argument's width (32 bits for int, 64 bits otherwise), as the system's overloads do.
std::string IntToHex(int value, int digits);
std::string IntToHex(std::int64_t value, int digits);

// Accepts leading blanks, an optional sign, then decimal digits or hexadecimal digits behind "$", "0x",
// "0X", "x" or "X" (the sign applies to hexadecimal too); nothing may follow the digits. The value must
// fit 32 bits (hexadecimal up to $FFFFFFFF wraps to a negative value, as the system reads it). Otherwise
// raises EConvertError("'s' is not a valid integer value").
int StrToInt(const std::string& s);
int StrToIntDef(const std::string& s, int defaultValue);
bool TryStrToInt(const std::string& s, int& value);
// The same with the 64-bit range.
std::int64_t StrToInt64(const std::string& s);
std::int64_t StrToInt64Def(const std::string& s, std::int64_t defaultValue);
bool TryStrToInt64(const std::string& s, std::int64_t& value);

// "True"/"False" (useBoolStrs) or "-1"/"0".
std::string BoolToStr(bool value, bool useBoolStrs = false);
// "True"/"False" case-insensitively, or any integer (non-zero = true); otherwise EConvertError
// "'s' is not a valid boolean value".
bool StrToBool(const std::string& s);
bool StrToBoolDef(const std::string& s, bool defaultValue);
bool TryStrToBool(const std::string& s, bool& value);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// General format with 15 significant digits: fixed notation while the integer part has at most 15
// digits and the magnitude is at least 0.0001 (or zero), otherwise the exponent form ("1E15", "1.5E-5");
// trailing zeros and a trailing separator are dropped; "NAN", "INF", "-INF" for the special values.
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& settings);
// The system's FloatToStrF: precision significant digits (ffGeneral, ffExponent) or digits decimals
// (ffFixed, ffNumber with thousand separators, ffCurrency with the currency format).
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings);
// FormatFloat with the sections "#", "0", ".", ",", "E+"/"E-"/"e+"/"e-", quoted literals and ";" sections
// (positive;negative;zero).
std::string FormatFloat(const std::string& format, double value);
std::string FormatFloat(const std::string& format, double value, const TFormatSettings& settings);
// Accepts optional blanks around, a sign, digits with the settings' decimal separator, and an exponent
// ("1.5E3", "2e-4"); otherwise EConvertError "'s' is not a valid floating point value".
double StrToFloat(const std::string& s);
double StrToFloat(const std::string& s, const TFormatSettings& settings);
double StrToFloatDef(const std::string& s, double defaultValue);
bool TryStrToFloat(const std::string& s, double& value);
bool TryStrToFloat(const std::string& s, double& value, const TFormatSettings& settings);

// ---- Format --------------------------------------------------------------------------------------------

// One argument of Format, as the system's open array of constants holds it.
class TVarRec {
 public:
  // Scoped, as the tool controls' TValueType has a vtInteger of its own.
  enum class Kind { vtInteger, vtInt64, vtExtended, vtString, vtPointer, vtChar, vtBoolean };
  TVarRec(int v) : fKind(Kind::vtInteger), fInt(v) {}
  TVarRec(unsigned v) : fKind(Kind::vtInt64), fInt(static_cast<std::int64_t>(v)) {}
  TVarRec(long v) : fKind(Kind::vtInt64), fInt(v) {}
  TVarRec(unsigned long v) : fKind(Kind::vtInt64), fInt(static_cast<std::int64_t>(v)) {}
  TVarRec(long long v) : fKind(Kind::vtInt64), fInt(v) {}
  TVarRec(unsigned long long v) : fKind(Kind::vtInt64), fInt(static_cast<std::int64_t>(v)) {}
  TVarRec(short v) : fKind(Kind::vtInteger), fInt(v) {}
  TVarRec(unsigned short v) : fKind(Kind::vtInteger), fInt(v) {}
  TVarRec(double v) : fKind(Kind::vtExtended), fFloat(v) {}
  TVarRec(float v) : fKind(Kind::vtExtended), fFloat(v) {}
  TVarRec(long double v) : fKind(Kind::vtExtended), fFloat(static_cast<double>(v)) {}
  TVarRec(char v) : fKind(Kind::vtChar), fStr(1, v) {}
  TVarRec(bool v) : fKind(Kind::vtBoolean), fInt(v ? 1 : 0) {}
  TVarRec(const char* v) : fKind(Kind::vtString), fStr(v ? v : "") {}
  TVarRec(std::string v) : fKind(Kind::vtString), fStr(std::move(v)) {}
  TVarRec(const void* v)
      : fKind(Kind::vtPointer), fInt(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(v))) {}

  Kind VType() const { return fKind; }
  std::int64_t AsInt() const { return fInt; }
  double AsFloat() const { return fFloat; }
  const std::string& AsString() const { return fStr; }

 private:
  Kind fKind;
  std::int64_t fInt = 0;
  double fFloat = 0;
  std::string fStr;
};

// The system's Format: "%" [index ":"] ["-"] [width] ["." precision] type, "*" for width or precision taken
// from the arguments, "%%" for a percent sign. Types: d (integer; precision = minimum digits), u
// (unsigned), x (upper-case hexadecimal), e, f, g, n (thousand separators), m (currency) for floats, s
// (text; characters, or Boolean as "True"/"False"), p (pointer as 16 hex digits). A type that does not fit
// its argument, a missing argument or a bad specifier raise EConvertError
// "Format 'fmt' invalid or incompatible with argument".
std::string Format(const std::string& format, std::initializer_list<TVarRec> args);
std::string Format(const std::string& format, const std::vector<TVarRec>& args);
std::string Format(const std::string& format, const std::vector<TVarRec>& args,
                   const TFormatSettings& settings);
template <typename... Args>
requires(sizeof...(Args) > 0 && (!std::is_same_v<std::decay_t<Args>, std::vector<TVarRec>> &&
                                 ...)) std::string Format(const std::string& format, Args&&... args) {
  return Format(format, std::vector<TVarRec>{TVarRec(std::forward<Args>(args))...});
}

// ---- File names ----------------------------------------------------------------------------------------

inline constexpr char PathDelim = '/';
inline constexpr char DriveDelim = '\0';  // there are no drives
inline constexpr char PathSep = ':';

// Everything up to and including the last "/"; empty when there is none.
std::string ExtractFilePath(const std::string& fileName);
// ExtractFilePath without the trailing "/" (except for the root "/").
std::string ExtractFileDir(const std::string& fileName);
// Everything after the last "/".
std::string ExtractFileName(const std::string& fileName);
// From the last "." of the name part on ("" when the name part has no dot).
std::string ExtractFileExt(const std::string& fileName);
// Replaces (or adds) the extension of the name part; extension includes its dot ("" removes it).
std::string ChangeFileExt(const std::string& fileName, const std::string& extension);
// Adds a "/" unless s ends with one (empty text gives "/", as the system gives its delimiter).
std::string IncludeTrailingPathDelimiter(const std::string& s);
// Removes one trailing "/" (not from the root "/").
std::string ExcludeTrailingPathDelimiter(const std::string& s);
// The absolute form of fileName against the current folder, with "." and ".." folded lexically.
std::string ExpandFileName(const std::string& fileName);

// ---- Files and folders ---------------------------------------------------------------------------------

// True when a file (anything but a folder) exists at fileName (symbolic links followed).
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& dir);
// Creates one folder (mode 0777 before the umask); false on failure.
bool CreateDir(const std::string& dir);
// Creates a folder and every missing parent; true when the folder exists afterwards.
// Raises EInOutError for an empty name.
bool ForceDirectories(const std::string& dir);
bool RemoveDir(const std::string& dir);
// Removes a file (not a folder); false on failure.
bool DeleteFile(const std::string& fileName);
// Renames; never replaces an existing target (false then). Works across folders of one file system.
bool RenameFile(const std::string& oldName, const std::string& newName);
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& dir);
// The value of an environment variable, empty when unset.
std::string GetEnvironmentVariable(const std::string& name);

// A file date: the modification time in whole seconds since 1970-01-01 UTC; -1 for none.
using TFileDate = std::int64_t;
// The file's modification time, -1 when the file does not exist.
TFileDate FileAge(const std::string& fileName);
// A file date as a local TDateTime, and back.
TDateTime FileDateToDateTime(TFileDate fileDate);
TFileDate DateTimeToFileDate(TDateTime dateTime);
// Sets a file's modification time; 0 on success, else the system's error number.
int FileSetDate(const std::string& fileName, TFileDate age);
// The file's size in bytes, -1 when it cannot be read.
std::int64_t FileSizeByName(const std::string& fileName);

// File attributes with the system's values. There are no system files on Linux; hidden names begin
// with "."; read-only means no write permission bit is set.
inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faSymLink = 0x40;
inline constexpr int faAnyFile = 0x3F;

// The attributes of one file (faArchive for every regular file), -1 when it does not exist.
int FileGetAttr(const std::string& fileName);

struct TSearchRec {
  std::string Name;  // the entry's name without folder
  int Attr = 0;      // fa* flags
  std::int64_t Size = 0;
  TFileDate Time = 0;                // modification time (see TFileDate)
  TDateTime TimeStamp = 0;           // the same as a local TDateTime
  int ExcludeAttr = 0;               // internal: the special attributes not asked for
  std::string FindPath;              // internal: the folder searched, with a trailing "/"
  std::string FindMask;              // internal: the name mask
  std::shared_ptr<void> FindHandle;  // internal: the open folder
};

// Searches the folder of `path` for names matching its name part (a mask per MatchesMask), e.g.
// "/tmp/logs/*.txt" or "*" for the current folder. Entries are in the order the file system lists them;
// "." and ".." are listed like folders. Normal files are always found; entries with faHidden,
// faSysFile or faDirectory are found only when `attr` includes those attributes (faReadOnly and faArchive
// in attr do not narrow the search). A symbolic link to a folder is reported with faSymLink and without
// faDirectory, so that tree walks do not follow it; a link to a file reports its target. A dangling link
// is skipped. Returns 0 and fills rec on success; otherwise an error number (ENOENT when nothing matches,
// or the folder's open error) and rec needs no FindClose.
int FindFirst(const std::string& path, int attr, TSearchRec& rec);
// The next match: 0, or ENOENT when there is none left.
int FindNext(TSearchRec& rec);
// Releases the search. Safe to call twice.
void FindClose(TSearchRec& rec);
