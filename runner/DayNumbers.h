// Day numbers behind DATETOJULIAN( and JULIANTODATE(, and the week number of WeekNumber. The arithmetic
// is the runner's own (days counted from the start of the Christian era with a 30.57-day month), not the
// astronomers' Julian day; scripts compare and store these numbers, so it stays exactly as it is.
#pragma once

#include <cstdint>

#include "framework/rtl/DateTime.h"

std::int32_t DateToJulian(TDateTime date);
// Raises EConvertError ("Invalid argument to date encode") for numbers that give no valid date.
TDateTime JulianToDate(std::int32_t number);
// The week of the year of `today`: weeks begin on Monday; 1 for the first days and above 52.
std::int32_t CurrentWeekNumber(TDateTime today);
