/*
 * String, path and rectangle helpers. The path helpers share one rule for the trailing "/": a
 * blank path counts as having none, so AddBackslash appends one and RemoveBackslash leaves it as
 * it is. GetPrefixFolder picks a folder and then evens out its end with them. The rectangle
 * helpers work on RECT widths and heights, and RotatedRectSize gives the box a turned rectangle
 * needs.
 */
#include "components/fills/flxprocsUtil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/Profile.h"

namespace {

// The longest text SplitString looks at.
constexpr std::size_t kMaxSplitText = 254;

bool EndsWithDelimiter(const std::string& path) {
  return !path.empty() && path.back() == '/';
}

}  // namespace

std::string ResourceText(const std::string& text) {
  return text;
}

bool IsBlank(const std::string& text) {
  // Only spaces count, not tabs; an empty text is blank because there is no character to fail the
  // test.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::string AddBackslash(const std::string& path) {
  // Examples: "a/" stays as it is, "a" gives "a/", "" gives "/", and "  " gives "  /".
  if (!IsBlank(path) && EndsWithDelimiter(path)) {
    return path;
  }
  return path + "/";
}

std::string RemoveBackslash(const std::string& path) {
  // Only one "/" goes: "a//" gives "a/".
  if (!IsBlank(path) && EndsWithDelimiter(path)) {
    return path.substr(0, path.size() - 1);
  }
  return path;
}

std::string GetProgramFolder() {
  return ExtractFilePath(ParamStr(0));
}

std::string GetWindowsFolder() {
  std::string folder = RemoveBackslash(plat::WindowsFolder());
  ForceDirectories(folder);
  return folder;
}

std::string GetSystemFolder() {
  // The same folder as GetWindowsFolder.
  return GetWindowsFolder();
}

std::string GetPrefixFolder(TFlxPathPrefix prefix, bool trailing) {
  std::string folder;
  switch (prefix) {
    case ppWindows:
      folder = GetWindowsFolder();
      break;
    case ppSystem:
      folder = GetSystemFolder();
      break;
    case ppProgram:
      folder = GetProgramFolder();
      break;
    // ppFixed leaves the folder empty, so with trailing it becomes "/" and without it stays "".
    case ppFixed:
      break;
  }
  return trailing ? AddBackslash(folder) : RemoveBackslash(folder);
}

void SplitString(const std::string& text, char separator, TStrings* list) {
  if (list == nullptr || text.empty()) {
    return;
  }
  // Example with ',': "a,,b," gives "a", "", "b", and the trailing separator adds no empty field,
  // while a leading one gives an empty first field. The list is cleared only when text is not
  // empty.
  std::string_view rest(text.data(), std::min(text.size(), kMaxSplitText));
  // Between BeginUpdate and EndUpdate the list's observers see the clearing and the additions as
  // one change.
  list->BeginUpdate();
  list->Clear();
  for (std::size_t end = rest.find(separator); end != std::string_view::npos; end = rest.find(separator)) {
    list->Add(std::string(rest.substr(0, end)));
    rest.remove_prefix(end + 1);
  }
  if (!rest.empty()) {
    list->Add(std::string(rest));
  }
  list->EndUpdate();
}

std::string JoinStrings(const std::vector<std::string>& strings, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    if (i > 0) {
      out += separator;
    }
    out += strings[i];
  }
  return out;
}

std::string JoinIntegers(const std::vector<std::int32_t>& values, const std::string& separator) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (std::int32_t v : values) {
    texts.push_back(IntToStr(v));
  }
  return JoinStrings(texts, separator);
}

std::int32_t MaxIntValue(const std::vector<std::int32_t>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

std::int32_t MinIntValue(const std::vector<std::int32_t>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

long double MinFloatValue(const std::vector<long double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

SIZE GetRectSize(const RECT& rect) {
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

RECT FitRectKeepAspect(const RECT& source, const RECT& target) {
  SIZE s = GetRectSize(source);
  SIZE t = GetRectSize(target);
  // A source with no width or height gives an empty rectangle at the target's corner, which also
  // avoids dividing by zero.
  if (s.cx <= 0 || s.cy <= 0) {
    return RECT{target.left, target.top, target.left, target.top};
  }
  // Example: a 200×100 source in a 100×100 target gives k = min(0.5, 1.0) = 0.5 and a 100×50
  // result; Trunc drops any fraction.
  double k = std::min(static_cast<double>(t.cx) / s.cx, static_cast<double>(t.cy) / s.cy);
  int w = static_cast<int>(Trunc(s.cx * k));
  int h = static_cast<int>(Trunc(s.cy * k));
  return RECT{target.left, target.top, target.left + w, target.top + h};
}

void RotatedRectSize(RECT& rect, int angle) {
  if (angle == 0) {
    return;
  }
  double r = angle * std::numbers::pi / 180.0;
  double s = std::sin(r);
  double c = std::cos(r);
  // Halves are integers, so an odd side loses 1. The four corners are half-diagonals turned about
  // the centre and rounded, and the box is the spread of their coordinates. Example: 100×20 at 90°
  // gives 20×100.
  int hw = (rect.right - rect.left) / 2;
  int hh = (rect.bottom - rect.top) / 2;
  int cx = rect.left + hw;
  int cy = rect.top + hh;
  auto rnd = [](double v) { return static_cast<int>(Round(v)); };
  const int xs[4] = {cx - rnd(hw * c - hh * s), cx - rnd(hw * c + hh * s), cx + rnd(hw * c + hh * s),
                     cx + rnd(hw * c - hh * s)};
  const int ys[4] = {cy + rnd(hw * s - hh * c), cy + rnd(hw * s + hh * c), cy - rnd(hw * s + hh * c),
                     cy - rnd(hw * s - hh * c)};
  int width = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4);
  int height = *std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4);
  rect = RECT{0, 0, width, height};
}

void CenterOnScreen(TControl* control) {
  if (control == nullptr) {
    return;
  }
  control->SetBounds((Screen->Width() - control->Width()) / 2, (Screen->Height() - control->Height()) / 2,
                     control->Width(), control->Height());
}
