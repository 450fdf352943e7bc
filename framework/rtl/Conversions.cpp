// Number conversions of SysUtils: integers, Booleans and floating-point numbers.
#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "framework/rtl/FloatFormat.h"
#include "framework/rtl/SysUtils.h"
#include "platform/core/Ascii.h"

namespace {

[[noreturn]] void InvalidInteger(const std::string& s) {
  throw EConvertError("'" + s + "' is not a valid integer value");
}

// Gives a digit's value from 0 to 15, or -1 for any other character, which makes ParseInteger
// reject the whole string.
int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads an integer as the system's Val does; `bits` is 32 or 64. Hexadecimal may use the full unsigned
// range of the width, which wraps.
bool ParseInteger(const std::string& s, int bits, std::int64_t& result) {
  // Leading blanks and tabs are skipped but trailing ones are not, so " 12" parses and "12 " fails
  // in the digit loop.
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  bool hex = false;
  // Three hexadecimal prefixes are accepted: "$", "0x"/"0X" and a lone "x"/"X". The sign comes
  // before the prefix, so "-$10" gives -16.
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  }
  // An empty string, a lone sign or a bare prefix leaves no digits and is rejected.
  if (i >= s.size())
    return false;
  const std::uint64_t unsignedMax = bits == 32 ? 0xFFFFFFFFull : ~0ull;
  const std::uint64_t positiveMax = bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull;
  std::uint64_t value = 0;
  for (; i < s.size(); ++i) {
    int digit = hex ? HexValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (digit < 0)
      return false;
    const std::uint64_t base = hex ? 16 : 10;
    // Overflow is checked before multiplying, so value * base + digit never passes unsignedMax.
    // For 32-bit decimal "4294967296": after 429496729, the limit is (4294967295 - 6) / 10 =
    // 429496728, which is smaller, so the string is rejected.
    if (value > (unsignedMax - static_cast<std::uint64_t>(digit)) / base)
      return false;
    value = value * base + static_cast<std::uint64_t>(digit);
  }
  // The decimal magnitude may reach positiveMax, or one more when negative. So for 32 bits
  // "-2147483648" is accepted and "2147483648" is rejected.
  if (!hex && value > positiveMax + (negative ? 1 : 0))
    return false;
  // A 32-bit hexadecimal value above 0x7FFFFFFF is sign-extended to 64 bits, so "$FFFFFFFF"
  // becomes -1.
  if (hex && bits == 32 && value > positiveMax) {
    value |= 0xFFFFFFFF00000000ull;  // wraps to the negative 32-bit value
  }
  // Negation is done in unsigned arithmetic, which wraps; the cast then yields the
  // two's-complement negative value.
  std::uint64_t magnitude = negative ? 0 - value : value;
  result = static_cast<std::int64_t>(magnitude);
  // For example, 32-bit "-$80000000" is first sign-extended, and negation then gives 2147483648,
  // which is above the int32 maximum, so the string is rejected.
  if (bits == 32) {
    // A negated wrapped hexadecimal value must still fit 32 bits.
    if (result < std::numeric_limits<std::int32_t>::min() ||
        result > std::numeric_limits<std::int32_t>::max()) {
      return false;
    }
  }
  return true;
}

// Any byte up to and including space counts as blank, control characters included. The unsigned
// cast keeps bytes of 0x80 and above from counting as blank.
bool IsBlankByte(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string IntToStr(std::int64_t value) {
  return std::to_string(value);
}

// Going through uint32 makes negative ints print as 32-bit two's complement, for example -1 gives
// "FFFFFFFF" rather than sixteen Fs.
std::string IntToHex(int value, int digits) {
  return IntToHex(static_cast<std::int64_t>(static_cast<std::uint32_t>(value)), digits);
}

std::string IntToHex(std::int64_t value, int digits) {
  char buffer[32];
  // The uint64 cast prints a negative int64 as sixteen hex digits; to_chars writes lowercase,
  // hence the uppercasing on the next line.
  auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(value), 16);
  std::string text = plat::AsciiUpperCase(std::string(buffer, r.ptr));
  // digits is only a minimum width: 255 with 4 gives "00FF", and a longer result is never cut.
  if (digits > 0 && text.size() < static_cast<std::size_t>(digits)) {
    text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
  }
  return text;
}

bool TryStrToInt(const std::string& s, int& value) {
  std::int64_t v = 0;
  if (!ParseInteger(s, 32, v))
    return false;
  // ParseInteger with 32 bits has already checked the range, so this narrowing is exact.
  value = static_cast<int>(v);
  return true;
}

int StrToInt(const std::string& s) {
  int value = 0;
  if (!TryStrToInt(s, value))
    InvalidInteger(s);
  return value;
}

int StrToIntDef(const std::string& s, int defaultValue) {
  int value = 0;
  return TryStrToInt(s, value) ? value : defaultValue;
}

bool TryStrToInt64(const std::string& s, std::int64_t& value) {
  return ParseInteger(s, 64, value);
}

std::int64_t StrToInt64(const std::string& s) {
  std::int64_t value = 0;
  if (!TryStrToInt64(s, value))
    InvalidInteger(s);
  return value;
}

std::int64_t StrToInt64Def(const std::string& s, std::int64_t defaultValue) {
  std::int64_t value = 0;
  return TryStrToInt64(s, value) ? value : defaultValue;
}

std::string BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs)
    return value ? "True" : "False";
  // Without BoolStrs, true is written as "-1".
  return value ? "-1" : "0";
}

bool TryStrToBool(const std::string& s, bool& value) {
  // After trimming, "True"/"False" match in any case. Otherwise any number read with the invariant
  // settings counts, non-zero meaning true: "2.5" gives true and "0" gives false.
  std::string t = Trim(s);
  if (SameText(t, "True")) {
    value = true;
    return true;
  }
  if (SameText(t, "False")) {
    value = false;
    return true;
  }
  double number = 0;
  if (TryStrToFloat(t, number, TFormatSettings::Invariant())) {
    value = number != 0;
    return true;
  }
  return false;
}

bool StrToBool(const std::string& s) {
  bool value = false;
  if (!TryStrToBool(s, value))
    throw EConvertError("'" + s + "' is not a valid boolean value");
  return value;
}

bool StrToBoolDef(const std::string& s, bool defaultValue) {
  bool value = false;
  return TryStrToBool(s, value) ? value : defaultValue;
}

// ---- Floating point ------------------------------------------------------------------------------------

std::string FloatToStr(double value) {
  return FloatToStr(value, FormatSettings);
}

std::string FloatToStr(double value, const TFormatSettings& settings) {
  // General format with 15 significant digits.
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings) {
  return rtl_internal::FormatFloatValue(value, format, precision, digits, settings);
}

bool TryStrToFloat(const std::string& s, double& value) {
  return TryStrToFloat(s, value, FormatSettings);
}

bool TryStrToFloat(const std::string& s, double& value, const TFormatSettings& settings) {
  std::size_t first = 0, last = s.size();
  // Blanks, meaning any byte up to space, are trimmed at both ends before the text is checked.
  while (first < last && IsBlankByte(s[first]))
    ++first;
  while (last > first && IsBlankByte(s[last - 1]))
    --last;
  // Normalise to the C form: sign, digits, ".", digits, exponent. Anything else is rejected here so that
  // from_chars never sees a form it would read differently ("inf", "nan", hexadecimal).
  std::string text;
  std::size_t i = first;
  // A '+' sign is dropped and a '-' sign is kept.
  if (i < last && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-')
      text += '-';
    ++i;
  }
  bool digitsSeen = false, pointSeen = false;
  for (; i < last; ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      text += c;
      digitsSeen = true;
    } else if (c == settings.DecimalSeparator && !pointSeen) {
      text += '.';
      pointSeen = true;
    } else {
      break;
    }
  }
  // A sign or separator with no digits, such as "-" or ".", is rejected.
  if (!digitsSeen)
    return false;
  // An exponent needs at least one digit, so "1e" and "1e+" fail.
  if (i < last && (s[i] == 'e' || s[i] == 'E')) {
    text += 'e';
    ++i;
    if (i < last && (s[i] == '+' || s[i] == '-'))
      text += s[i++];
    bool exponentDigits = false;
    for (; i < last && s[i] >= '0' && s[i] <= '9'; ++i) {
      text += s[i];
      exponentDigits = true;
    }
    if (!exponentDigits)
      return false;
  }
  // Anything left over after the number, such as "12abc" or a thousands separator, rejects the
  // string.
  if (i != last)
    return false;
  // strtod in the C locale: overflow gives HUGE_VAL (rejected), underflow a zero or subnormal (accepted).
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  char* end = nullptr;
  double parsed = strtod_l(text.c_str(), &end, cLocale);
  // "1e400" overflows to HUGE_VAL and is rejected by isfinite, while "1e-400" underflows to zero
  // and is accepted.
  if (end != text.c_str() + text.size() || !std::isfinite(parsed))
    return false;
  value = parsed;
  return true;
}

double StrToFloat(const std::string& s) {
  return StrToFloat(s, FormatSettings);
}

double StrToFloat(const std::string& s, const TFormatSettings& settings) {
  double value = 0;
  if (!TryStrToFloat(s, value, settings)) {
    throw EConvertError("'" + s + "' is not a valid floating point value");
  }
  return value;
}

double StrToFloatDef(const std::string& s, double defaultValue) {
  double value = 0;
  // The Def form always uses the global FormatSettings.
  return TryStrToFloat(s, value) ? value : defaultValue;
}
