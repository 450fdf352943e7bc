// The state of one rich edit window, shared by the parts of the class: the commands that change text,
// selection and formats (RichEditCommands), the view that measures, scrolls and paints (RichEditView),
// the keyboard and mouse (RichEditInput) and the message dispatch (RichEdit.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/controls/RichEdit.h"
#include "platform/controls/RichEditFormat.h"
#include "platform/controls/RichEditText.h"
#include "platform/controls/RichEditUndo.h"

namespace plat::rich {

// The widest line, kept while lines change; invalid until all lines were measured again.
struct WidestLine {
  int width = 0;
  int line = 0;
  bool valid = false;
};

// The first line shown when the last line sits at the bottom, kept while the lines from the one before it
// to the end, the layout and the height of the text area stay as they were.
struct BottomView {
  int maxTop = -1;  // -1: to be found again
  int height = 0;
  std::uint64_t stamp = 0;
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
  std::uint64_t layoutStamp = 1;
  WidestLine widest;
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
