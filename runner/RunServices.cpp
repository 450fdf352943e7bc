/*
 * Turns the run clock's current time into the text of log lines.
 */
#include "runner/RunServices.h"

#include "framework/rtl/SysUtils.h"

std::string DateTimeText(const RunClock& clock) {
  return DateTimeToStr(clock());
}
