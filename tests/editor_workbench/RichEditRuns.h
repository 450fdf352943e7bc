// The character formats of a line of the workbench's rich edit, read from the control as runs of
// "colour/bold x count": "B*3 K4" is three blue bold characters, then four in the window-text colour,
// regular (R is red, ? any other colour). The selection is left as it was.
#pragma once

#include <string>

#include "components/extras/TRECode.h"
#include "editor/core/Workbench.h"

namespace editortest {

inline std::string RichEditRuns(TSRichEdit& edit, int line, int size) {
  const int keepStart = edit.SelStart();
  const int keepLength = edit.SelLength();
  const int start = static_cast<int>(edit.Perform(plat::EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  std::string out;
  std::string previous;
  int count = 0;
  auto flush = [&] {
    if (count > 0) {
      out += (out.empty() ? "" : " ") + previous + std::to_string(count);
    }
  };
  for (int i = 0; i < size; ++i) {
    edit.SetSelStart(start + i);
    edit.SetSelLength(1);
    const TColor colour = edit.SelAttributes()->Color();
    std::string format = colour == static_cast<TColor>(kInkBlue)  ? "B"
                         : colour == static_cast<TColor>(kInkRed) ? "R"
                         : colour == clWindowText                 ? "K"
                                                                  : "?";
    if (edit.SelAttributes()->Style().Contains(fsBold)) {
      format += "*";
    }
    if (format != previous) {
      flush();
      previous = format;
      count = 0;
    }
    ++count;
  }
  flush();
  edit.SetSelStart(keepStart);
  edit.SetSelLength(keepLength);
  return out;
}

}  // namespace editortest
