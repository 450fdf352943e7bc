/*
 * Converts dates to day numbers and back, and derives a week number, all with truncating
 * extended-precision arithmetic: DateToJulian adds month, year and day terms, JulianToDate inverts
 * them, and CurrentWeekNumber counts days from January 1.
 */
#include "runner/DayNumbers.h"

#include <cmath>

namespace {

// Truncation toward zero in extended precision, as the day arithmetic was computed.
std::int64_t IntPart(long double value) {
  return static_cast<std::int64_t>(std::trunc(value));
}

}  // namespace

std::int32_t DateToJulian(TDateTime date) {
  Word y = 0;
  Word m = 0;
  Word d = 0;
  DecodeDate(date, y, m, d);
  std::int64_t n = IntPart(m * 30.57L) + IntPart(y * 365.25L - 395.25L) + d;
  if (m > 2) {
    const long double quarter = y * 0.25L;
    // Every year divisible by 4 loses 1 and any other loses 2. For 1 March 2024: 91 + 738870 + 1 -
    // 1 = 738961, which is 60 after 1 January.
    n -= (quarter == std::trunc(quarter)) ? 1 : 2;
  }
  return static_cast<std::int32_t>(n);
}

TDateTime JulianToDate(std::int32_t number) {
  const long double n = number;
  std::int64_t y = IntPart(n * 0.002737775830914965L) + 1;
  std::int64_t r = IntPart(395.25L - y * 365.25L) + number;
  const std::int64_t k = (IntPart(y * 0.25L) * 4 == y) ? 1 : 2;
  // Inverse trace for 738961: y is 2024, r is 91 and k is 1, so r becomes 92, m is 3 and d is 1.
  if (r > 91 - k) {
    r += k;
  }
  std::int64_t m = IntPart(r * 0.03271180896303565L);
  const std::int64_t d = r - IntPart(m * 30.57L);
  if (m > 12) {
    m = 1;
    ++y;
  }
  const auto inWord = [](std::int64_t v) { return v >= 0 && v <= 0xFFFF; };
  if (!inWord(y) || !inWord(m) || !inWord(d)) {
    return EncodeDate(0, 0, 0);  // raises the conversion error of an invalid date
  }
  return EncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d));
}

std::int32_t CurrentWeekNumber(TDateTime today) {
  Word y = 0;
  Word m = 0;
  Word d = 0;
  DecodeDate(today, y, m, d);
  const TDateTime january1 = EncodeDate(y, 1, 1);
  // Offsets for Sunday .. Saturday.
  static constexpr std::int32_t kOffsets[7] = {6, 7, 8, 9, 10, 4, 5};
  const std::int32_t k = kOffsets[DayOfWeek(january1) - 1];
  const auto days = static_cast<std::int32_t>(std::floor(today) - std::floor(january1));
  // When January 1 is a Monday the offset is 7, so day 0 falls in week 1 and January 8 in week 2.
  std::int32_t w = (k + days) / 7;
  if (w > 52 || w < 1) {
    w = 1;
  }
  return w;
}
