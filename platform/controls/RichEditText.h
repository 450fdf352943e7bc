// The rich edit's text: lines of bytes, each with the runs of formats that cover it, and the positions
// where the lines start. A line holds its bytes with the CR LF that ends it; every line but the last has
// one, and no other CR or LF occurs in the text. Positions are byte offsets into the whole text.
//
// What an operation costs: finding a line by position is a binary search, a line's start is read
// directly, and a change rewrites only the lines it touches; when lines come or go, the line records and
// starts between this change and the one before move (they are kept in gap arrays), no others.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/GapArray.h"

namespace plat::rich {

// Formats are numbered; 0 is the default format (see RichEditFormat.h).
using FormatId = std::uint32_t;
constexpr FormatId kDefaultFormat = 0;

struct Run {
  std::uint32_t length = 0;
  FormatId format = kDefaultFormat;
  friend bool operator==(const Run&, const Run&) = default;
};

// The runs of a line: most lines have one to three (a keyword coloured, the rest plain), which are kept in
// the record itself; more go to the heap. Holds what a vector of runs would, in 32 bytes and without an
// allocation for most lines.
class RunList {
 public:
  using value_type = Run;
  using iterator = Run*;
  using const_iterator = const Run*;

  RunList() = default;
  RunList(std::initializer_list<Run> runs);
  RunList(const RunList& other);
  RunList(RunList&& other) noexcept;
  RunList& operator=(const RunList& other);
  RunList& operator=(RunList&& other) noexcept;
  ~RunList();

  bool empty() const { return fSize == 0; }
  std::size_t size() const { return fSize; }
  Run* begin() { return Data(); }
  Run* end() { return Data() + fSize; }
  const Run* begin() const { return Data(); }
  const Run* end() const { return Data() + fSize; }
  Run& operator[](std::size_t i) { return Data()[i]; }
  const Run& operator[](std::size_t i) const { return Data()[i]; }
  Run& back() { return Data()[fSize - 1]; }
  const Run& back() const { return Data()[fSize - 1]; }
  void push_back(const Run& run);
  void clear() { fSize = 0; }
  friend bool operator==(const RunList& a, const RunList& b);

 private:
  static constexpr std::uint32_t kInline = 3;
  bool OnHeap() const { return fCapacity > kInline; }
  Run* Data() { return OnHeap() ? fHeap : fInline; }
  const Run* Data() const { return OnHeap() ? fHeap : fInline; }
  void Release();

  std::uint32_t fSize = 0;
  std::uint32_t fCapacity = kInline;
  union {
    Run fInline[kInline] = {};
    Run* fHeap;
  };
};
using Runs = RunList;

// Appends length bytes of format to runs, joining a run of the same format.
void AppendRun(Runs& runs, FormatId format, std::size_t length);
void AppendRuns(Runs& runs, const Runs& more);
// The runs of bytes [from, to) of what runs covers.
Runs SliceRuns(const Runs& runs, std::size_t from, std::size_t to);

// Bytes with the formats that cover them: the runs' lengths add up to the text's length.
struct StyledText {
  std::string text;
  Runs runs;
};

// The selection: the anchor stays where it began, the caret is where it moves.
struct Selection {
  std::size_t anchor = 0;
  std::size_t caret = 0;
  std::size_t Min() const { return anchor < caret ? anchor : caret; }
  std::size_t Max() const { return anchor < caret ? caret : anchor; }
  bool Empty() const { return anchor == caret; }
};

// What a line's measuring found (kept by the view; a stamp of 0 asks for measuring anew).
struct LineMetrics {
  std::uint32_t stamp = 0;
  int width = 0;
  int ascent = 0;
  int height = 0;
  int counted = -1;  // the width the view counts this line with among all lines' widths (-1: not counted)
};

// A line's bytes in 16 bytes: up to 15 are kept in the record itself, more in a block of the heap that
// holds exactly them (no spare room, no terminating zero). A text of many short lines, as scripts are,
// needs no allocation for most of them, and a long line pays for its bytes alone.
class LineText {
 public:
  LineText() = default;
  explicit LineText(std::string_view text) { assign(text); }
  LineText(const LineText& other) : LineText(other.view()) {}
  LineText(LineText&& other) noexcept;
  LineText& operator=(const LineText& other);
  LineText& operator=(LineText&& other) noexcept;
  ~LineText() { Release(); }

  std::size_t size() const { return OnHeap() ? HeapSize() : fBytes[kTag]; }
  bool empty() const { return size() == 0; }
  const char* data() const { return OnHeap() ? HeapData() : fBytes; }
  char operator[](std::size_t i) const { return data()[i]; }
  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
  void assign(std::string_view text);

 private:
  static constexpr std::size_t kInline = 15;
  static constexpr std::size_t kTag = 15;  // the inline size, or kOnHeap
  static constexpr char kOnHeap = static_cast<char>(0x80);
  bool OnHeap() const { return fBytes[kTag] == kOnHeap; }
  const char* HeapData() const {
    const char* block = nullptr;
    std::memcpy(&block, fBytes, sizeof block);
    return block;
  }
  // The last eight bytes as one word: the size with kOnHeap in the byte that lies last.
  static constexpr int kTagShift = std::endian::native == std::endian::little ? 56 : 0;
  static constexpr int kSizeShift = std::endian::native == std::endian::little ? 0 : 8;
  std::size_t HeapSize() const {
    std::uint64_t word = 0;
    std::memcpy(&word, fBytes + 8, sizeof word);
    return static_cast<std::size_t>((word & ~(std::uint64_t{0xFF} << kTagShift)) >> kSizeShift);
  }
  void Release();

  // Inline: the bytes, then their count in the last byte. On the heap: the block's address in the first
  // eight bytes, the size and kOnHeap in the other eight.
  char fBytes[16] = {};
};

struct Line {
  LineText text;  // with its CR LF
  Runs runs;
  mutable LineMetrics metrics;
};

// Where lines start. A change of one line's length moves the starts of all later lines; that move is kept
// as one pending shift of the lines after a "step" line, so edits near each other cost the lines between
// them rather than all lines to the end.
class LineStarts {
 public:
  int Count() const { return static_cast<int>(fStarts.size()); }
  std::size_t Start(int line) const {
    const std::int64_t stored = fStarts[static_cast<std::size_t>(line)];
    return static_cast<std::size_t>(line > fStepLine ? stored + fStepDelta : stored);
  }
  // The last line starting at or before pos.
  int LineOf(std::size_t pos) const;
  // The lines after `line` move by delta.
  void Shift(int line, std::int64_t delta);
  // Lines first+1 .. first+removed are gone and the lines starting at `starts` (positions after the change)
  // take their place; the later lines move by delta.
  void Splice(int first, int removed, const std::vector<std::size_t>& starts, std::int64_t delta);

 private:
  void MoveStep(int line);
  GapArray<std::int64_t> fStarts{1};
  int fStepLine = 0;  // lines after this one carry fStepDelta not yet added
  std::int64_t fStepDelta = 0;
};

class TextStore {
 public:
  TextStore();

  std::size_t Length() const { return fLength; }
  int LineCount() const { return static_cast<int>(fLines.size()); }
  const Line& GetLine(int line) const { return fLines[static_cast<std::size_t>(line)]; }
  std::size_t LineStart(int line) const { return fStarts.Start(line); }
  // Without the line break.
  std::size_t LineLength(int line) const;
  std::string_view LineText(int line) const;
  // The line holding pos (the last line for the end of the text).
  int LineOf(std::size_t pos) const;

  std::string Text(std::size_t from, std::size_t to) const;
  StyledText Styled(std::size_t from, std::size_t to) const;
  // The format of the byte at pos (pos < Length()).
  FormatId FormatAt(std::size_t pos) const;
  // Calls visit with the format of every run over [from, to).
  void VisitFormats(std::size_t from, std::size_t to, const std::function<void(FormatId)>& visit) const;

  // What a change did to the lines: lines first .. first+removed-1 became first .. first+inserted-1.
  // `uncounted` holds the counted widths (LineMetrics::counted) of the line records the change dropped.
  struct Change {
    int first = 0;
    int removed = 0;
    int inserted = 0;
    std::vector<int> uncounted;
  };
  // Replaces bytes [from, to) (character boundaries) by `with`, whose only line breaks are CR LF.
  Change Replace(std::size_t from, std::size_t to, const StyledText& with);
  // Gives every run over [from, to) the format map makes of its own; answers the lines whose formats
  // changed (first and last; first > last when none did).
  // A change that keeps every font (of colour alone) passes sameLayout: the lines keep their measuring.
  std::pair<int, int> Reformat(std::size_t from, std::size_t to, const std::function<FormatId(FormatId)>& map,
                               bool sameLayout = false);

  // Character boundaries. A character is a CR LF pair, a valid UTF-8 sequence or any other single byte.
  // Snap answers the start of the character holding pos (pos clamped to the text).
  std::size_t Snap(std::size_t pos) const;
  std::size_t Next(std::size_t pos) const;
  std::size_t Prev(std::size_t pos) const;

 private:
  static void SplitInto(const StyledText& text, bool dropEmptyLast, std::vector<Line>& out);
  GapArray<Line> fLines{1};
  LineStarts fStarts;
  std::size_t fLength = 0;
  mutable int fLastFound = 0;  // the line LineOf found last: the next look-up is most often there again
};

// The number of bytes of the character at text[i] within one line's text (a CR LF pair counts 2).
std::size_t CharLength(std::string_view text, std::size_t i);

}  // namespace plat::rich
