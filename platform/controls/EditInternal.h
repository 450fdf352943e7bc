// The state of one "EDIT" window and the functions the parts of the class share: the layout of its
// lines (EditLayout.cpp), the view that scrolls and paints (EditView.cpp), the text and selection
// (EditState.cpp) and the window procedure (Edit.cpp). Inside the class only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/ControlCommon.h"
#include "platform/controls/StdControls.h"
#include "platform/window/AttachedData.h"

namespace plat::ctl::edit {

constexpr int kMargin = 1;
constexpr std::size_t kDefaultLimit = 0x7FFFFFFE;

struct Line {
  std::size_t start = 0;
  std::size_t length = 0;  // without the line end
  // Its width once measured (WidestLine), -1 before: kept with the line while it is kept, so that the
  // widest line of a long text is not measured again on every change of a few lines or of the caret.
  mutable int width = -1;
};

// The visual lines of a multi-line edit, kept between messages: laying out a long wrapped text measures
// all of it, so a change lays out again only the paragraphs it touches. Valid for the text length, width,
// font, wrapping and password character it was made with.
struct LayoutCache {
  std::vector<Line> lines;
  bool valid = false;
  bool wrap = false;
  int width = 0;
  const void* font = nullptr;
  char password = 0;
  std::size_t size = 0;
};

struct EditState {
  std::string text;
  mutable LayoutCache layout;
  std::size_t anchor = 0;  // the fixed end of the selection
  std::size_t caret = 0;   // the moving end, where the caret is
  std::size_t limit = kDefaultLimit;
  char password = 0;
  bool modified = false;
  bool focused = false;
  bool tracking = false;
  int topLine = 0;
  int scrollX = 0;
  std::optional<RECT> format;  // the formatting rectangle set by EM_SETRECT / EM_SETRECTNP
};

// The state of every edit window.
AttachedData<EditState>& States();

inline DWORD Style(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}
inline bool Multi(HWND hwnd) {
  return (Style(hwnd) & ES_MULTILINE) != 0;
}
inline bool Wraps(HWND hwnd) {
  return Multi(hwnd) && (Style(hwnd) & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0;
}
inline bool ReadOnly(HWND hwnd) {
  return (Style(hwnd) & ES_READONLY) != 0;
}

// Layout (EditLayout.cpp): the visual lines, their widths and the text positions under points.
std::string Shown(const EditState& s, std::string_view part);
int Width(HWND hwnd, const EditState& s, std::string_view part);
int LineHeight(HWND hwnd);
RECT TextArea(HWND hwnd);
bool IsContinuation(char c);
const std::vector<Line>& Layout(HWND hwnd, const EditState& s);
void UpdateLayout(HWND hwnd, EditState& s, std::size_t from, std::size_t oldLength, std::size_t newLength);
int LineOf(const std::vector<Line>& lines, std::size_t pos);
int VisibleLines(HWND hwnd);
int MaxTopLine(HWND hwnd, const std::vector<Line>& lines);
int WidestLine(HWND hwnd, const EditState& s, const std::vector<Line>& lines);
std::size_t PosInLine(HWND hwnd, const EditState& s, const Line& l, int x);
std::size_t PosAtPoint(HWND hwnd, const EditState& s, int x, int y);

// View (EditView.cpp): scrolling, the scroll bars, the caret's place and painting.
int MaxScrollX(HWND hwnd, const EditState& s, const std::vector<Line>& lines);
void UpdateScrollBars(HWND hwnd, const EditState& s);
void ScrollCaret(HWND hwnd, EditState& s);
void PlaceCaret(HWND hwnd, EditState& s);
void Redraw(HWND hwnd, EditState& s);
void Paint(HWND hwnd, HDC dc, const EditState& s);
void VScroll(HWND hwnd, EditState& s, WORD request);
void HScroll(HWND hwnd, EditState& s, WORD request);

// State (EditState.cpp): changes of the text and the selection, the clipboard and the PRIMARY selection.
void Changed(HWND hwnd, EditState& s, bool notify);
std::string Filter(HWND hwnd, std::string text);
void ReplaceSel(HWND hwnd, EditState& s, const std::string& input);
std::size_t Clamp(const EditState& s, LONG_PTR pos);
std::size_t StepLeft(const EditState& s, std::size_t pos);
std::size_t StepRight(const EditState& s, std::size_t pos);
void MoveCaret(HWND hwnd, EditState& s, std::size_t pos, bool extend);
std::size_t VerticalMove(HWND hwnd, const EditState& s, int delta);
void DeleteKey(HWND hwnd, EditState& s, bool back);
void Copy(const EditState& s);
void Paste(HWND hwnd, EditState& s);
// A selection the user made becomes X's PRIMARY selection (never a password's).
void OfferSelection(const EditState& s);
// A middle click at pos: the PRIMARY selection goes in there, unless the edit is read-only.
void PastePrimary(HWND hwnd, EditState& s, std::size_t pos);

}  // namespace plat::ctl::edit
