// The state of one rich edit window, shared by the parts of the class: the commands that change text,
// selection and formats (RichEditCommands), the view that measures, scrolls and paints (RichEditView),
// the keyboard and mouse (RichEditInput) and the message dispatch (RichEdit.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>

#include "platform/controls/RichEdit.h"
#include "platform/controls/RichEditFormat.h"
#include "platform/controls/RichEditText.h"
#include "platform/controls/RichEditUndo.h"

namespace plat::rich {

// The widths of all lines, counted per width, so that when the widest line narrows or goes the next
// widest is known without measuring the lines again. Complete while every line is counted with its
// measured width (LineMetrics::counted); after a change of many lines or of the layout it is not, and the
// next question for the widest measures all lines.
class LineWidths {
 public:
  bool Complete() const { return fComplete; }
  void SetComplete() { fComplete = true; }
  // Forgets every count: the lines are counted again when asked.
  void Reset() {
    fCounts.clear();
    fComplete = false;
  }
  void Add(int width) { ++fCounts[width]; }
  void Remove(int width) {
    auto it = fCounts.find(width);
    if (it != fCounts.end() && --it->second == 0) {
      fCounts.erase(it);
    }
  }
  int Widest() const { return fCounts.empty() ? 0 : fCounts.rbegin()->first; }

 private:
  std::map<int, int> fCounts;
  bool fComplete = false;
};

// The first line shown when the last line sits at the bottom, kept while the lines from the one before it
// to the end, the layout and the height of the text area stay as they were.
struct BottomView {
  int maxTop = -1;  // -1: to be found again
  int height = 0;
  std::uint32_t stamp = 0;
};

// The values last given to a scroll bar, so that unchanged ones are not set (and drawn) again.
struct BarValues {
  int max = -1;
  int page = -1;
  int pos = -1;
  friend bool operator==(const BarValues&, const BarValues&) = default;
};

struct RichEditState {
  TextStore text;
  FormatTable formats;
  FontCache fonts;
  UndoStack undo{kRichEditUndoLimit};

  Selection sel;
  // The format of the next text typed or pasted at the caret (set on an empty selection; forgotten when
  // the selection moves or the text changes).
  std::optional<FormatId> insertFormat;
  // The x that moves up and down keep (-1: the caret's own).
  int desiredX = -1;

  int topLine = 0;
  int scrollX = 0;
  // Lines measured under another stamp are measured again (the default format or font changed).
  std::uint32_t layoutStamp = 1;
  LineWidths widths;
  BottomView bottom;
  BarValues bars[2];  // SB_HORZ, SB_VERT
  int caretHeight = 0;

  bool redraw = true;
  bool focused = false;
  bool modified = false;
  bool selecting = false;  // the left button is down and drags the selection
  int autoScroll = 0;      // lines per tick while a drag is above (-1) or below (+1) the text

  std::size_t limit = std::numeric_limits<std::size_t>::max();
  DWORD eventMask = ENM_NONE;
  std::optional<COLORREF> background;  // none: the window colour
};

}  // namespace plat::rich
