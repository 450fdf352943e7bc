// Floating-point formatting: FloatToStrF's formats and FormatFloat's patterns.
#include "framework/rtl/FloatFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace rtl_internal {

namespace {

// Infinities keep their sign; NaN shows no sign.
std::string SpecialValue(double value) {
  if (std::isnan(value))
    return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

// Fixed notation of |value| with `decimals` decimals, keeping at most `precision` significant digits;
// ties round away from zero, as the system rounds.
void LimitedFixed(double value, int precision, int decimals, std::string& integerPart,
                  std::string& fraction) {
  FloatDigits exact = ExactDigits(value);
  // Rounds at the decimal asked for, unless that would exceed `precision` significant digits. For
  // 123.456 with 2 decimals: exponent 3 gives keep 5, digits "12346", hence "123" and "46". For
  // 0.006 with 2 decimals: exponent -2 gives keep 0, which rounds up to "1" with exponent -1,
  // hence "0" and "01".
  FloatDigits d = RoundAt(exact, std::min(precision, exact.exponent + decimals));
  integerPart.clear();
  fraction.clear();
  // Integer digits beyond the stored ones are zeros: 1200 is digits "12" with exponent 4, giving
  // "1200".
  if (d.exponent > 0) {
    for (int i = 0; i < d.exponent; ++i) {
      integerPart +=
          static_cast<std::size_t>(i) < d.digits.size() ? d.digits[static_cast<std::size_t>(i)] : '0';
    }
  } else {
    integerPart.assign(1, '0');
  }
  for (int i = 0; i < decimals; ++i) {
    // A negative index falls before the first digit and yields a leading zero of the fraction.
    int index = d.exponent + i;
    fraction += index >= 0 && static_cast<std::size_t>(index) < d.digits.size()
                    ? d.digits[static_cast<std::size_t>(index)]
                    : '0';
  }
}

namespace {

std::string ExponentText(int exponent, int minDigits, bool alwaysSign) {
  // Pads to minDigits; a minus is always shown, a plus only with alwaysSign. For example (-5, 3,
  // true) gives "-005".
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits) {
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  }
  if (exponent < 0)
    return "-" + digits;
  return alwaysSign ? "+" + digits : digits;
}

std::string General(const FloatDigits& d, int precision, const TFormatSettings& settings) {
  // Empty digits mean zero, shown unsigned.
  if (d.digits.empty())
    return "0";
  std::string out = d.negative ? "-" : "";
  // Digits are 0.ddd×10^exponent, hence the printed exponent is exponent-1. 12345 at precision 3
  // is "123" with exponent 5, giving "1.23E4". 0.0001 has exponent -3 and stays "0.0001", while
  // 0.00001 gives "1E-5".
  if (d.exponent > precision || d.exponent < -3) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += settings.DecimalSeparator;
      out += d.digits.substr(1);
    }
    out += 'E';
    out += ExponentText(d.exponent - 1, 0, false);
    return out;
  }
  // 0.012 is "12" with exponent -1, giving "0.012".
  if (d.exponent <= 0) {
    out += '0';
    out += settings.DecimalSeparator;
    out += std::string(static_cast<std::size_t>(-d.exponent), '0');
    out += d.digits;
    return out;
  }
  std::string digits = d.digits;
  if (static_cast<int>(digits.size()) < d.exponent)
    digits.resize(static_cast<std::size_t>(d.exponent), '0');
  out += digits.substr(0, static_cast<std::size_t>(d.exponent));
  if (static_cast<int>(digits.size()) > d.exponent) {
    out += settings.DecimalSeparator;
    out += digits.substr(static_cast<std::size_t>(d.exponent));
  }
  return out;
}

std::string Exponent(double value, int precision, int digits, const TFormatSettings& settings) {
  FloatDigits d = ToDigits(value, precision);
  std::string mantissa = d.digits.empty() ? std::string("0") : d.digits;
  // The mantissa is always padded to `precision` digits. 1.5 at precision 4 and 2 exponent digits
  // gives "1.500E+00"; zero uses exponent 0.
  mantissa.resize(static_cast<std::size_t>(precision), '0');
  std::string out = d.negative ? "-" : "";
  out += mantissa[0];
  if (mantissa.size() > 1) {
    out += settings.DecimalSeparator;
    out += mantissa.substr(1);
  }
  out += 'E';
  out += ExponentText(d.digits.empty() ? 0 : d.exponent - 1, std::clamp(digits, 0, 4), true);
  return out;
}

std::string Currency(const std::string& number, bool negative, const TFormatSettings& settings) {
  const std::string& c = settings.CurrencyString;
  if (!negative) {
    // CurrencyFormat values 1 to 3 choose a layout, and any other value puts the symbol directly
    // before the number.
    switch (settings.CurrencyFormat) {
      case 1:
        return number + c;
      case 2:
        return c + " " + number;
      case 3:
        return number + " " + c;
      default:
        return c + number;
    }
  }
  // NegCurrFormat values 1 to 15 each choose a layout, and any other value, including 0, gives "("
  // symbol number ")".
  switch (settings.NegCurrFormat) {
    case 1:
      return "-" + c + number;
    case 2:
      return c + "-" + number;
    case 3:
      return c + number + "-";
    case 4:
      return "(" + number + c + ")";
    case 5:
      return "-" + number + c;
    case 6:
      return number + "-" + c;
    case 7:
      return number + c + "-";
    case 8:
      return "-" + number + " " + c;
    case 9:
      return "-" + c + " " + number;
    case 10:
      return number + " " + c + "-";
    case 11:
      return c + " " + number + "-";
    case 12:
      return c + " -" + number;
    case 13:
      return number + "- " + c;
    case 14:
      return "(" + c + " " + number + ")";
    case 15:
      return "(" + number + " " + c + ")";
    default:
      return "(" + c + number + ")";
  }
}

}  // namespace

FloatDigits ExactDigits(double value) {
  FloatDigits result;
  // Zero (including -0) and non-finite values give empty digits, exponent 0 and no sign.
  if (value == 0 || !std::isfinite(value))
    return result;
  result.negative = value < 0;
  // 767 significant digits represent every double exactly.
  char buffer[900];
  auto r =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 780);
  std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));  // d.ddde+XX
  std::size_t e = text.find('e');
  result.digits.reserve(e);
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.')
      result.digits += text[i];
  }
  int exponent = 0;
  // The '+' is skipped because from_chars accepts only a minus. Adding 1 converts d.ddd×10^e to
  // 0.dddd×10^(e+1): 1.5 becomes digits "15" with exponent 1.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  result.exponent = exponent + 1;
  while (!result.digits.empty() && result.digits.back() == '0')
    result.digits.pop_back();
  return result;
}

FloatDigits RoundAt(const FloatDigits& exact, int keep) {
  FloatDigits result = exact;
  // Keeping at least as many digits as exist changes nothing.
  if (exact.digits.empty() || static_cast<std::size_t>(std::max(keep, 0)) >= exact.digits.size()) {
    return result;
  }
  // A negative keep rounds to zero. A keep of 0 can still give one digit through the carry below:
  // 0.5 becomes "1" with exponent 1.
  if (keep < 0) {
    result.digits.clear();
    return result;
  }
  // Because the digits are exact, the first dropped digit alone decides: 5 or more rounds away
  // from zero.
  const bool up = exact.digits[static_cast<std::size_t>(keep)] >= '5';
  result.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && result.digits[static_cast<std::size_t>(i)] == '9') {
      result.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++result.digits[static_cast<std::size_t>(i)];
    } else {
      // A carry past all nines adds a digit. For example 99.5 kept to 2 digits becomes "1" with
      // exponent 3, which is 100.
      result.digits.insert(result.digits.begin(), '1');
      ++result.exponent;
    }
  }
  while (!result.digits.empty() && result.digits.back() == '0')
    result.digits.pop_back();
  return result;
}

FloatDigits ToDigits(double value, int precision) {
  // Out-of-range precisions are clamped to 1..17.
  return RoundAt(ExactDigits(value), std::clamp(precision, 1, 17));
}

std::string GroupThousands(const std::string& integerDigits, char separator) {
  std::string out;
  std::size_t n = integerDigits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A separator is inserted before each group of three counted from the right: "1234567" gives
    // "1,234,567". A '\0' separator means no grouping.
    if (i > 0 && (n - i) % 3 == 0 && separator != '\0')
      out += separator;
    out += integerDigits[i];
  }
  return out;
}

std::string FormatFloatValue(double value, TFloatFormat format, int precision, int digits,
                             const TFormatSettings& settings) {
  // Non-finite values give NAN, INF or -INF whatever the format.
  if (!std::isfinite(value))
    return SpecialValue(value);
  precision = std::clamp(precision, 1, 17);
  digits = std::clamp(digits, 0, 18);
  switch (format) {
    case ffGeneral:
      return General(ToDigits(value, precision), precision, settings);
    case ffExponent:
      return Exponent(value, precision, digits, settings);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      FloatDigits d = ToDigits(value, precision);
      // Fixed-style formats switch to General when the integer part needs more than `precision`
      // digits: 1e20 at precision 15 gives "1E20".
      if (d.exponent > precision)
        return General(d, precision, settings);
      std::string integerPart, fraction;
      LimitedFixed(value, precision, digits, integerPart, fraction);
      bool allZero = std::all_of(integerPart.begin(), integerPart.end(), [](char c) { return c == '0'; }) &&
                     std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
      // A negative value whose shown digits are all zero loses its sign: -0.001 with 2 decimals
      // gives "0.00".
      bool negative = value < 0 && !allZero;
      // Only ffNumber and ffCurrency group thousands.
      if (format != ffFixed)
        integerPart = GroupThousands(integerPart, settings.ThousandSeparator);
      std::string number = integerPart;
      if (!fraction.empty())
        number += settings.DecimalSeparator + fraction;
      if (format == ffCurrency)
        return Currency(number, negative, settings);
      return negative ? "-" + number : number;
    }
  }
  return {};
}

}  // namespace rtl_internal

// ---- FormatFloat ---------------------------------------------------------------------------------------

namespace {

struct Section {
  std::string prefix, suffix;  // literal text around the number
  int integerZeros = 0;        // "0" placeholders before the decimal point
  int decimalZeros = 0;        // decimals always shown
  int decimals = 0;            // decimals at most
  bool thousands = false;
  bool hasPlaceholder = false;
  bool scientific = false;
  bool exponentSign = false;  // "E+": always a sign
  char exponentChar = 'E';
  // The count of '0' characters after "E+" or "E-"; the exponent is zero-padded to this width.
  int exponentDigits = 0;
};

// Splits at ";" outside quotes.
std::vector<std::string> SplitSections(const std::string& format) {
  // Starts with one empty section, so "" gives one section and ";" gives two empty ones. Quote
  // characters are kept in the section text for ParseSection; an unclosed quote runs to the end.
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

Section ParseSection(const std::string& text) {
  Section s;
  bool afterPoint = false, inNumber = false, done = false;
  // Literal text goes to the prefix until the first placeholder, then to the suffix; quoted text
  // is appended to whichever is current.
  std::string* literal = &s.prefix;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      std::size_t end = text.find(c, i + 1);
      if (end == std::string::npos)
        end = text.size();
      *literal += text.substr(i + 1, end - i - 1);
      i = end;
      continue;
    }
    // A '#' before the first integer '0' is not counted. "#,##0.0#" gives integerZeros 1, decimals
    // 2, decimalZeros 1 and thousands true.
    if (!done && (c == '0' || c == '#')) {
      s.hasPlaceholder = true;
      inNumber = true;
      literal = &s.suffix;
      if (afterPoint) {
        ++s.decimals;
        if (c == '0')
          s.decimalZeros = s.decimals;
      } else if (c == '0' || s.integerZeros > 0) {
        ++s.integerZeros;  // from the first "0" on, every integer placeholder is shown
      }
      continue;
    }
    if (!done && c == '.' && !afterPoint) {
      afterPoint = true;
      inNumber = true;
      s.hasPlaceholder = true;
      literal = &s.suffix;
      continue;
    }
    if (!done && c == ',' && !afterPoint) {
      s.thousands = true;
      continue;
    }
    // An exponent is recognised only after a placeholder and only when a sign follows, so a plain
    // "E" stays literal text.
    if (!done && inNumber && (c == 'E' || c == 'e') && i + 1 < text.size() &&
        (text[i + 1] == '+' || text[i + 1] == '-')) {
      s.scientific = true;
      s.exponentChar = c;
      s.exponentSign = text[i + 1] == '+';
      i += 2;
      while (i < text.size() && text[i] == '0') {
        ++s.exponentDigits;
        ++i;
      }
      // Steps back one so that the loop's increment lands on the character after the exponent
      // zeros.
      --i;
      done = true;
      continue;
    }
    // The first ordinary character after the number ends it, so later '0' or '.' characters are
    // literal: "0.0 kg" has suffix " kg".
    if (inNumber)
      done = true;
    *literal += c;
  }
  return s;
}

std::string FormatSection(const Section& s, double value, const TFormatSettings& settings) {
  // A section without placeholders prints only its literal text and ignores the value.
  if (!s.hasPlaceholder)
    return s.prefix + s.suffix;
  std::string integerPart, fraction;
  std::string exponentText;
  if (s.scientific) {
    int significant = std::max(1, s.integerZeros) + s.decimals;
    rtl_internal::FloatDigits d = rtl_internal::ToDigits(value, std::min(significant, 17));
    int integerDigits = std::max(1, s.integerZeros);
    // The exponent is chosen so that integerDigits digits precede the point. 1234.5 with
    // "0.00E+00" gives digits "123" with exponent 4, then exponent 3, integer "1", fraction "23"
    // and "1.23E+03". Zero gives "0.00E+00".
    int exponent = d.digits.empty() ? 0 : d.exponent - integerDigits;
    std::string digits = d.digits;
    digits.resize(static_cast<std::size_t>(std::max(significant, integerDigits)), '0');
    integerPart = digits.substr(0, static_cast<std::size_t>(integerDigits));
    fraction = digits.substr(static_cast<std::size_t>(integerDigits));
    fraction.resize(static_cast<std::size_t>(s.decimals), '0');
    std::string e = std::to_string(std::abs(exponent));
    if (static_cast<int>(e.size()) < s.exponentDigits) {
      e.insert(0, static_cast<std::size_t>(s.exponentDigits) - e.size(), '0');
    }
    exponentText = std::string(1, s.exponentChar) + (exponent < 0 ? "-" : s.exponentSign ? "+" : "") + e;
  } else {
    // A precision of 1000 removes the significant-digit cap, so only the decimals round: 0.125
    // with "0.00" gives 0.13.
    rtl_internal::LimitedFixed(value, 1000, s.decimals, integerPart, fraction);
  }
  // Optional decimals drop their trailing zeros.
  while (static_cast<int>(fraction.size()) > s.decimalZeros && !fraction.empty() && fraction.back() == '0') {
    fraction.pop_back();
  }
  if (!s.scientific) {
    // Leading zeros are stripped, then padded back to integerZeros: "#.##" shows 0.5 as ".5", and
    // "000" shows 5 as "005".
    std::size_t firstNonZero = integerPart.find_first_not_of('0');
    integerPart = firstNonZero == std::string::npos ? std::string() : integerPart.substr(firstNonZero);
    if (static_cast<int>(integerPart.size()) < s.integerZeros) {
      integerPart.insert(0, static_cast<std::size_t>(s.integerZeros) - integerPart.size(), '0');
    }
    if (s.thousands)
      integerPart = rtl_internal::GroupThousands(integerPart, settings.ThousandSeparator);
  }
  std::string number = integerPart;
  if (!fraction.empty())
    number += settings.DecimalSeparator + fraction;
  // No sign is added here: the digits come from the absolute value, so a negative section such as
  // "(0)" shows -5 as "(5)".
  return s.prefix + number + exponentText + s.suffix;
}

}  // namespace

std::string FormatFloat(const std::string& format, double value) {
  // Uses the global FormatSettings.
  return FormatFloat(format, value, FormatSettings);
}

std::string FormatFloat(const std::string& format, double value, const TFormatSettings& settings) {
  // A non-finite value ignores the pattern.
  if (!std::isfinite(value))
    return rtl_internal::FormatFloatValue(value, ffGeneral, 15, 0, settings);
  if (format.empty())
    return FloatToStr(value, settings);
  std::vector<std::string> sections = SplitSections(format);
  // The first section is also the fallback when the zero or negative section is absent or empty.
  Section positive = ParseSection(sections[0]);
  if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
    return FormatSection(ParseSection(sections[2]), value, settings);
  }
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    return FormatSection(ParseSection(sections[1]), value, settings);
  }
  std::string text = FormatSection(positive, value, settings);
  // A negative value shows its sign unless it rounds to zero.
  bool allZero = text.find_first_of("123456789") == std::string::npos;
  // The minus is added only for the first section, never for a negative or zero section.
  if (value < 0 && !allZero)
    return "-" + text;
  return text;
}
