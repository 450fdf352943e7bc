// The state of the "EDIT" class: every window's text and selection, the changes to them (filtered to
// the style, cut to the limit, told to the parent), the caret's moves by character and line, the
// clipboard and X's PRIMARY selection.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/EditInternal.h"

namespace plat::ctl::edit {
namespace {

// The bytes between the two ends of the selection, whichever end the caret is at: anchor 7 and
// caret 3 give text[3, 7).
std::string Selected(const EditState& s) {
  std::size_t from = std::min(s.anchor, s.caret);
  return s.text.substr(from, std::max(s.anchor, s.caret) - from);
}

}  // namespace

// One table, made on the first call, holds the state of every edit window.
AttachedData<EditState>& States() {
  static AttachedData<EditState> states;
  return states;
}

// The caret is scrolled into view before Redraw, so that the caret position and the scroll bars it
// sets use the new offsets.
void Changed(HWND hwnd, EditState& s, bool notify) {
  ScrollCaret(hwnd, s);
  Redraw(hwnd, s);
  if (notify) {
    NotifyParent(hwnd, EN_CHANGE);
  }
}

// Single-line edits lose every CR and LF. Only ASCII letters change case, so bytes of multi-byte
// characters (0x80 and above) pass through untouched. ES_UPPERCASE wins when both case styles are
// set.
std::string Filter(HWND hwnd, std::string text) {
  DWORD style = Style(hwnd);
  if (!(style & ES_MULTILINE)) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
               text.end());
  }
  for (char& c : text) {
    if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    } else if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return text;
}

// Replaces the selection with text (cut to the limit), caret after it.
void ReplaceSel(HWND hwnd, EditState& s, const std::string& input) {
  std::size_t from = std::min(s.anchor, s.caret);
  std::size_t to = std::max(s.anchor, s.caret);
  std::string text = Filter(hwnd, input);
  // The bytes the limit leaves once the selection is gone; the min keeps this from wrapping when
  // the text is already over the limit. For example, limit 10, text 12 and selection 1 give 10 -
  // min(10, 11) = 0.
  std::size_t room = s.limit - std::min(s.limit, s.text.size() - (to - from));
  if (text.size() > room) {
    text.resize(room);
    while (!text.empty() && IsContinuation(text.back())) {
      text.pop_back();
    }
    NotifyParent(hwnd, EN_MAXTEXT);
  }
  s.text.replace(from, to - from, text);
  // UpdateLayout checks the kept size against text.size() + old - new, so it must run after the
  // replace and be given both lengths.
  UpdateLayout(hwnd, s, from, to - from, text.size());
  s.anchor = s.caret = from + text.size();
  s.modified = true;
  Changed(hwnd, s, true);
}

// A negative position means the end of the text.
std::size_t Clamp(const EditState& s, LONG_PTR pos) {
  if (pos < 0) {
    return s.text.size();
  }
  return std::min(static_cast<std::size_t>(pos), s.text.size());
}

std::size_t StepLeft(const EditState& s, std::size_t pos) {
  if (pos == 0) {
    return 0;
  }
  // CR LF is one step, so the caret never stops between the two bytes.
  if (pos >= 2 && s.text.compare(pos - 2, 2, "\r\n") == 0) {
    return pos - 2;
  }
  --pos;
  // Moves back over UTF-8 continuation bytes to the byte that begins the character.
  while (pos > 0 && IsContinuation(s.text[pos])) {
    --pos;
  }
  return pos;
}

std::size_t StepRight(const EditState& s, std::size_t pos) {
  if (pos >= s.text.size()) {
    return s.text.size();
  }
  if (s.text.compare(pos, 2, "\r\n") == 0) {
    return pos + 2;
  }
  ++pos;
  while (pos < s.text.size() && IsContinuation(s.text[pos])) {
    ++pos;
  }
  return pos;
}

void MoveCaret(HWND hwnd, EditState& s, std::size_t pos, bool extend) {
  s.caret = pos;
  // With extend, the anchor stays put, so the selection grows or shrinks toward pos.
  if (!extend) {
    s.anchor = pos;
  }
  ScrollCaret(hwnd, s);
  Redraw(hwnd, s);
}

std::size_t VerticalMove(HWND hwnd, const EditState& s, int delta) {
  auto lines = Layout(hwnd, s);
  int line = LineOf(lines, s.caret);
  int target = std::clamp(line + delta, 0, static_cast<int>(lines.size()) - 1);
  if (target == line) {
    return s.caret;
  }
  RECT area = TextArea(hwnd);
  const Line& l = lines[static_cast<std::size_t>(line)];
  // The caret's pixel offset is turned back into client coordinates, which PosInLine undoes.
  // Offset 40, scrollX 10 and area.left 1 give x 31, and PosInLine's target is 31 - 1 + 10 = 40.
  int x = area.left - s.scrollX + Width(hwnd, s, std::string_view(s.text).substr(l.start, s.caret - l.start));
  return PosInLine(hwnd, s, lines[static_cast<std::size_t>(target)], x);
}

void DeleteKey(HWND hwnd, EditState& s, bool back) {
  if (ReadOnly(hwnd)) {
    return;
  }
  // With nothing selected, the character (or CR LF) beside the caret becomes the selection. At
  // either end of the text the anchor stays on the caret and nothing is deleted.
  if (s.anchor == s.caret) {
    s.anchor = back ? StepLeft(s, s.caret) : StepRight(s, s.caret);
  }
  if (s.anchor != s.caret) {
    ReplaceSel(hwnd, s, "");
  }
}

namespace {

// Text from another program (any line ends) in place of the selection: a multi-line edit's lines end with
// CR LF; a single-line edit keeps none (Filter).
void InsertPasted(HWND hwnd, EditState& s, const std::string& text) {
  ReplaceSel(hwnd, s, Multi(hwnd) ? CrLfBreaks(text) : text);
}

}  // namespace

void Copy(const EditState& s) {
  // A password edit never puts text on the clipboard, and an empty selection leaves the clipboard
  // as it was.
  if (s.password == 0 && s.anchor != s.caret) {
    SetClipboardText(LineFeedBreaks(Selected(s)));
  }
}

void Paste(HWND hwnd, EditState& s) {
  if (auto text = GetClipboardText(); text && !ReadOnly(hwnd)) {
    InsertPasted(hwnd, s, *text);
  }
}

void OfferSelection(const EditState& s) {
  if (s.password == 0) {
    OfferPrimarySelection(Selected(s));
  }
}

void PastePrimary(HWND hwnd, EditState& s, std::size_t pos) {
  if (ReadOnly(hwnd)) {
    return;
  }
  if (auto text = PrimarySelectionToPaste()) {
    // The selection collapses to the click position, so ReplaceSel inserts there instead of
    // replacing the old selection.
    s.anchor = s.caret = pos;
    InsertPasted(hwnd, s, *text);
  }
}

}  // namespace plat::ctl::edit
