// Internal to the run-time library: the float formatting engine shared by FloatToStrF, FormatFloat and
// Format.
#pragma once

#include <string>

#include "framework/rtl/SysUtils.h"

namespace rtl_internal {

// A value's decimal digits: value = 0.digits * 10^exponent (digits without trailing zeros; empty for 0).
struct FloatDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// The exact decimal digits of a double.
FloatDigits ExactDigits(double value);
// Digits rounded to `keep` significant digits, ties away from zero (keep <= 0 may give 0 or one digit).
FloatDigits RoundAt(const FloatDigits& exact, int keep);
// The value rounded to `precision` significant digits (1..17).
FloatDigits ToDigits(double value, int precision);
// Fixed notation of |value| with `decimals` decimals and at most `precision` significant digits.
void LimitedFixed(double value, int precision, int decimals, std::string& integerPart, std::string& fraction);

std::string FormatFloatValue(double value, TFloatFormat format, int precision, int digits,
                             const TFormatSettings& settings);

// Inserts the thousand separator into a run of integer digits.
std::string GroupThousands(const std::string& integerDigits, char separator);

}  // namespace rtl_internal
