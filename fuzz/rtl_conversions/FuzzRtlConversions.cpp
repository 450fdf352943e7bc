// Conversions that read outside text: numbers, dates and times, and the format patterns of
// FormatDateTime, FormatFloat and Format (script macros pass user patterns to them).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/rtl/SysUtils.h"
#include "platform/core/Check.h"

namespace {

void Numbers(const std::string& text) {
  int i = 0;
  if (TryStrToInt(text, i)) {
    OSTWICK_CHECK(StrToInt(IntToStr(i)) == i, "IntToStr reads back");
  }
  std::int64_t i64 = 0;
  TryStrToInt64(text, i64);
  double d = 0;
  const TFormatSettings inv = TFormatSettings::Invariant();
  if (TryStrToFloat(text, d, inv)) {
    OSTWICK_CHECK(std::isfinite(d), "StrToFloat gives finite values");
    if (std::fabs(d) > 1e308) {
      return;  // 15 digits of the largest doubles round beyond the range
    }
    double back = StrToFloat(FloatToStr(d, inv), inv);
    OSTWICK_CHECK(back == d || std::fabs(back - d) <= std::fabs(d) * 1e-14, "FloatToStr reads back");
  }
}

void Dates(const std::string& text) {
  const TFormatSettings inv = TFormatSettings::Invariant();
  TDateTime value = 0;
  if (TryStrToDateTime(text, value, inv)) {
    TDateTime back = 0;
    OSTWICK_CHECK(TryStrToDateTime(DateTimeToStr(value, inv), back, inv), "DateTimeToStr reads back");
  }
  TryStrToDate(text, value, inv);
  TryStrToTime(text, value, inv);
}

void Patterns(const std::string& text) {
  const TFormatSettings inv = TFormatSettings::Invariant();
  const TDateTime when = EncodeDate(2024, 3, 8) + EncodeTime(14, 5, 9, 7);
  FormatDateTime(text, when, inv);
  for (double v : {0.0, -1.5, 1234567.891, 1e300, 5e-324}) {
    FormatFloat(text.substr(0, 200), v, inv);
  }
  try {
    Format(text, {1, "text", 2.5}, inv);
  } catch (const EConvertError&) {
    // A pattern that does not fit its arguments is reported, as the system reports it.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) {
    return 0;
  }
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      Numbers(text);
      break;
    case 1:
      Dates(text);
      break;
    default:
      Patterns(text);
      break;
  }
  return 0;
}
