// The rich edit's text store: lines with their runs, and the line starts with their pending shift.
#include "platform/controls/RichEditText.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>

#include "platform/gfx/Font.h"

namespace plat::rich {

// ---- Runs -----------------------------------------------------------------------------------------------

RunList::RunList(std::initializer_list<Run> runs) {
  // Each run goes through push_back, so a list of more than three runs moves to the heap while
  // being built.
  for (const Run& run : runs) {
    push_back(run);
  }
}

// Copies run by run, so the new list gets its own heap block only when the other has more than
// three runs.
RunList::RunList(const RunList& other) {
  for (const Run& run : other) {
    push_back(run);
  }
}

// A heap list hands over its block, and an inline one copies its runs. The other list is then left
// empty and inline, so its destructor frees nothing that this list now owns.
RunList::RunList(RunList&& other) noexcept : fSize(other.fSize), fCapacity(other.fCapacity) {
  if (other.OnHeap()) {
    fHeap = other.fHeap;
  } else {
    std::copy(other.fInline, other.fInline + other.fSize, fInline);
  }
  other.fSize = 0;
  other.fCapacity = kInline;
}

// clear keeps this list's storage, so a list already on the heap reuses its block while push_back
// can still grow it.
RunList& RunList::operator=(const RunList& other) {
  if (this != &other) {
    clear();
    for (const Run& run : other) {
      push_back(run);
    }
  }
  return *this;
}

RunList& RunList::operator=(RunList&& other) noexcept {
  if (this != &other) {
    // Release frees this list's own block first; the other's block or inline runs are then taken
    // over as in the move constructor.
    Release();
    fSize = other.fSize;
    fCapacity = other.fCapacity;
    if (other.OnHeap()) {
      fHeap = other.fHeap;
    } else {
      std::copy(other.fInline, other.fInline + other.fSize, fInline);
    }
    other.fSize = 0;
    other.fCapacity = kInline;
  }
  return *this;
}

RunList::~RunList() {
  Release();
}

// Besides freeing, Release puts the capacity back to the inline three, so the list counts as
// inline again. push_back depends on this before it installs a grown block.
void RunList::Release() {
  if (OnHeap()) {
    delete[] fHeap;
    fCapacity = kInline;
  }
  fSize = 0;
}

// When full, the capacity doubles (3, 6, 12 …). The runs are copied into the new block before
// Release, and the size is saved around Release because Release zeroes it.
void RunList::push_back(const Run& run) {
  if (fSize == fCapacity) {
    const std::uint32_t capacity = fCapacity * 2;
    Run* grown = new Run[capacity];
    std::copy(begin(), end(), grown);
    const std::uint32_t size = fSize;
    Release();
    fHeap = grown;
    fCapacity = capacity;
    fSize = size;
  }
  Data()[fSize++] = run;
}

bool operator==(const RunList& a, const RunList& b) {
  // Lists are equal when they hold the same runs in order, whether those runs sit inline or on the
  // heap.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

void AppendRun(Runs& runs, FormatId format, std::size_t length) {
  // Zero-length pieces are dropped, so no run of length 0 is ever stored through this path.
  if (length == 0) {
    return;
  }
  // Joining a run of the same format keeps runs merged. For example, appending 2 bytes of format 5
  // to {3, 5} gives {5, 5}, not two runs.
  if (!runs.empty() && runs.back().format == format) {
    runs.back().length += static_cast<std::uint32_t>(length);
  } else {
    runs.push_back(Run{static_cast<std::uint32_t>(length), format});
  }
}

void AppendRuns(Runs& runs, const Runs& more) {
  for (const Run& r : more) {
    AppendRun(runs, r.format, r.length);
  }
}

// For example, runs {3,A},{4,B} sliced to [2,5) give {1,A} from the first run and {2,B} from the
// second. The loop stops at the first run that reaches `to`.
Runs SliceRuns(const Runs& runs, std::size_t from, std::size_t to) {
  Runs out;
  std::size_t at = 0;
  for (const Run& r : runs) {
    const std::size_t end = at + r.length;
    if (end > from && at < to) {
      AppendRun(out, r.format, std::min(end, to) - std::max(at, from));
    }
    if (end >= to) {
      break;
    }
    at = end;
  }
  return out;
}

namespace {

// Takes runs from the front of a run list in pieces, without going back to its start for each piece.
class RunCursor {
 public:
  explicit RunCursor(const Runs& runs) : fRuns(runs) {}
  // The index and the used part of the current run last across calls. Successive Takes therefore
  // hand out consecutive pieces, and SplitInto takes one line's length after another. A length
  // beyond the remaining runs yields only what is left.
  Runs Take(std::size_t length) {
    Runs out;
    while (length > 0 && fIndex < fRuns.size()) {
      const std::size_t left = fRuns[fIndex].length - fUsed;
      const std::size_t n = std::min(left, length);
      AppendRun(out, fRuns[fIndex].format, n);
      length -= n;
      fUsed += n;
      if (fUsed == fRuns[fIndex].length) {
        ++fIndex;
        fUsed = 0;
      }
    }
    return out;
  }

 private:
  const Runs& fRuns;
  std::size_t fIndex = 0;
  std::size_t fUsed = 0;
};

}  // namespace

// ---- Line text ------------------------------------------------------------------------------------------

LineText::LineText(LineText&& other) noexcept {
  // The other record is zeroed, which makes it an empty inline text. Its destructor then cannot
  // free the block this record now owns.
  std::copy(std::begin(other.fBytes), std::end(other.fBytes), fBytes);
  std::fill(std::begin(other.fBytes), std::end(other.fBytes), '\0');
}

LineText& LineText::operator=(const LineText& other) {
  if (this != &other) {
    assign(other.view());
  }
  return *this;
}

LineText& LineText::operator=(LineText&& other) noexcept {
  if (this != &other) {
    Release();
    std::copy(std::begin(other.fBytes), std::end(other.fBytes), fBytes);
    std::fill(std::begin(other.fBytes), std::end(other.fBytes), '\0');
  }
  return *this;
}

void LineText::Release() {
  if (OnHeap()) {
    delete[] HeapData();
  }
  std::fill(std::begin(fBytes), std::end(fBytes), '\0');
}

// The inline form stores the bytes, then their count in byte 15. The heap form stores the block's
// address, then the size, with kOnHeap in byte 15.
void LineText::assign(std::string_view text) {
  if (text.size() <= kInline) {
    char bytes[16] = {};
    std::copy(text.begin(), text.end(), bytes);  // text may lie in this line's own block
    bytes[kTag] = static_cast<char>(text.size());
    Release();
    std::copy(std::begin(bytes), std::end(bytes), fBytes);
    return;
  }
  // The new block is filled before Release, so text lying in this line's old block is still
  // readable while it is copied.
  char* block = new char[text.size()];
  std::copy(text.begin(), text.end(), block);
  Release();
  std::memcpy(fBytes, &block, sizeof block);
  const std::uint64_t word = (static_cast<std::uint64_t>(text.size()) << kSizeShift) |
                             (std::uint64_t{static_cast<unsigned char>(kOnHeap)} << kTagShift);
  std::memcpy(fBytes + 8, &word, sizeof word);
}

// ---- Line starts ----------------------------------------------------------------------------------------

int LineStarts::LineOf(std::size_t pos) const {
  int low = 0;
  int high = Count() - 1;
  while (low < high) {
    const int mid = low + (high - low + 1) / 2;
    if (Start(mid) <= pos) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

// Moving the step forward adds the pending delta to the lines it passes, which then hold their
// true starts. Moving it back subtracts the delta from the lines it passes, which then carry it as
// pending. Either way Start answers the same for every line, and only the lines between the old
// and new step are touched.
void LineStarts::MoveStep(int line) {
  const int last = Count() - 1;
  if (fStepDelta != 0) {
    if (line > fStepLine) {
      for (int i = fStepLine + 1; i <= std::min(line, last); ++i) {
        fStarts[static_cast<std::size_t>(i)] += fStepDelta;
      }
    } else {
      for (int i = line + 1; i <= std::min(fStepLine, last); ++i) {
        fStarts[static_cast<std::size_t>(i)] -= fStepDelta;
      }
    }
  }
  fStepLine = line;
}

void LineStarts::Shift(int line, std::int64_t delta) {
  // The step is moved to `line` before the delta is added, so the delta applies only to the lines
  // after it.
  MoveStep(line);
  fStepDelta += delta;
  // With the step on the last line no line carries the delta, so it is dropped rather than kept
  // for lines that do not exist.
  if (fStepLine >= Count() - 1) {
    fStepDelta = 0;
  }
}

void LineStarts::Splice(int first, int removed, const std::vector<std::size_t>& starts, std::int64_t delta) {
  MoveStep(first);
  fStepDelta += delta;
  std::vector<std::int64_t> stored;
  stored.reserve(starts.size());
  for (std::size_t s : starts) {
    // The new starts lie after the step line, where Start adds fStepDelta. They are stored with
    // the delta taken off so that Start answers the given positions.
    stored.push_back(static_cast<std::int64_t>(s) - fStepDelta);
  }
  fStarts.Replace(static_cast<std::size_t>(first) + 1, static_cast<std::size_t>(removed), stored.begin(),
                  stored.end());
  if (fStepLine >= Count() - 1) {
    fStepDelta = 0;
  }
}

// ---- Characters -----------------------------------------------------------------------------------------

std::size_t CharLength(std::string_view text, std::size_t i) {
  // A CR LF pair is one character, so carets never stop between its bytes.
  if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
    return 2;
  }
  char32_t ch = 0;
  // Any other character takes the length DecodeChar answers for the sequence at i.
  return DecodeChar(text, i, ch);
}

// ---- The store ------------------------------------------------------------------------------------------

TextStore::TextStore() = default;

std::size_t TextStore::LineLength(int line) const {
  const std::size_t size = GetLine(line).text.size();
  // Every line but the last ends with CR LF, whose two bytes are not counted.
  return line + 1 < LineCount() ? size - 2 : size;
}

std::string_view TextStore::LineText(int line) const {
  return std::string_view(GetLine(line).text).substr(0, LineLength(line));
}

int TextStore::LineOf(std::size_t pos) const {
  pos = std::min(pos, fLength);
  const int count = LineCount();
  if (pos >= LineStart(count - 1)) {
    return count - 1;  // the end of the text, asked for between other look-ups, keeps the line found last
  }
  // The line found last, or the one after it (a walk down the text asks for them in turn).
  for (int line = fLastFound; line < count && line <= fLastFound + 1; ++line) {
    if (LineStart(line) > pos) {
      break;
    }
    if (line + 1 == count || pos < LineStart(line + 1)) {
      fLastFound = line;
      return line;
    }
  }
  fLastFound = fStarts.LineOf(pos);
  return fLastFound;
}

std::string TextStore::Text(std::size_t from, std::size_t to) const {
  std::string out;
  to = std::min(to, fLength);
  if (from >= to) {
    return out;
  }
  out.reserve(to - from);
  for (int line = LineOf(from); line < LineCount(); ++line) {
    const std::size_t start = LineStart(line);
    if (start >= to) {
      break;
    }
    const std::string_view text = GetLine(line).text;
    // Each line gives its bytes [a, b), line breaks included, clipped to the wanted range. For
    // example, from 3 and to 9 over lines starting at 0 and 6 take bytes 3.. of the first line and
    // 0..2 of the second.
    const std::size_t a = from > start ? from - start : 0;
    const std::size_t b = std::min(text.size(), to - start);
    out.append(text, a, b - a);
  }
  return out;
}

StyledText TextStore::Styled(std::size_t from, std::size_t to) const {
  StyledText out;
  to = std::min(to, fLength);
  if (from >= to) {
    return out;
  }
  out.text.reserve(to - from);
  for (int line = LineOf(from); line < LineCount(); ++line) {
    const std::size_t start = LineStart(line);
    if (start >= to) {
      break;
    }
    const Line& l = GetLine(line);
    const std::size_t a = from > start ? from - start : 0;
    const std::size_t b = std::min(l.text.size(), to - start);
    out.text.append(l.text.view(), a, b - a);
    // The runs are sliced alongside the text, so out.runs cover exactly out.text's bytes.
    AppendRuns(out.runs, SliceRuns(l.runs, a, b));
  }
  return out;
}

FormatId TextStore::FormatAt(std::size_t pos) const {
  const int line = LineOf(pos);
  std::size_t offset = pos - LineStart(line);
  for (const Run& r : GetLine(line).runs) {
    if (offset < r.length) {
      return r.format;
    }
    offset -= r.length;
  }
  // When the offset lies past every run, the default format is answered.
  return kDefaultFormat;
}

void TextStore::VisitFormats(std::size_t from, std::size_t to,
                             const std::function<void(FormatId)>& visit) const {
  to = std::min(to, fLength);
  // The from < to test covers an empty range, for which visit is never called. A format met in
  // several runs or lines is visited once per run.
  for (int line = LineOf(from); from < to && line < LineCount(); ++line) {
    const std::size_t start = LineStart(line);
    if (start >= to) {
      break;
    }
    std::size_t at = start;
    for (const Run& r : GetLine(line).runs) {
      const std::size_t end = at + r.length;
      if (end > from && at < to) {
        visit(r.format);
      }
      at = end;
    }
  }
}

void TextStore::SplitInto(const StyledText& text, bool dropEmptyLast, std::vector<Line>& out) {
  RunCursor cursor(text.runs);
  std::size_t pos = 0;
  while (true) {
    // Each piece runs up to and including its CR LF. The last piece, which has none, may be empty.
    const std::size_t nl = text.text.find("\r\n", pos);
    const std::size_t end = nl == std::string::npos ? text.text.size() : nl + 2;
    // An empty last piece is dropped only when asked. Replace asks when a line follows the change,
    // since that line then continues the text.
    if (nl == std::string::npos && dropEmptyLast && end == pos) {
      return;
    }
    Line line;
    line.text.assign(std::string_view(text.text).substr(pos, end - pos));
    line.runs = cursor.Take(end - pos);
    out.push_back(std::move(line));
    if (nl == std::string::npos) {
      return;
    }
    pos = end;
  }
}

TextStore::Change TextStore::Replace(std::size_t from, std::size_t to, const StyledText& with) {
  assert(from <= to && to <= fLength);
  const int first = LineOf(from);
  const int last = LineOf(to);
  const std::size_t firstStart = LineStart(first);
  const std::size_t a = from - firstStart;
  const std::size_t b = to - LineStart(last);
  const auto delta = static_cast<std::int64_t>(with.text.size()) - static_cast<std::int64_t>(to - from);
  fLength = static_cast<std::size_t>(static_cast<std::int64_t>(fLength) + delta);
  Line& head = fLines[static_cast<std::size_t>(first)];
  // A change inside one line that brings no CR or LF keeps the same line record. Only its bytes
  // and runs are rebuilt and its later starts shift. The record keeps its counted width, so
  // nothing is uncounted.
  if (first == last && with.text.find_first_of("\r\n") == std::string::npos) {
    Runs runs = SliceRuns(head.runs, 0, a);
    AppendRuns(runs, with.runs);
    AppendRuns(runs, SliceRuns(head.runs, b, head.text.size()));
    std::string text;
    text.reserve(head.text.size() - (b - a) + with.text.size());
    text.append(head.text.view(), 0, a).append(with.text).append(head.text.view(), b);
    head.text.assign(text);
    head.runs = std::move(runs);
    // A stamp of 0 makes the view measure the line again.
    head.metrics.stamp = 0;
    fStarts.Shift(first, delta);
    return Change{first, 1, 1, {}};
  }
  const Line& tail = fLines[static_cast<std::size_t>(last)];
  StyledText joined;
  joined.text.reserve(a + with.text.size() + tail.text.size() - b);
  // The head's bytes before a, the new text and the tail's bytes from b are joined, then split
  // into lines. For example, "ab\r\ncd" with [1,5) replaced by "X" joins "a", "X" and "d" into one
  // line "aXd". That takes 2 lines down to 1 with delta -3.
  joined.text.append(head.text.view(), 0, a).append(with.text).append(tail.text.view(), b);
  joined.runs = SliceRuns(head.runs, 0, a);
  AppendRuns(joined.runs, with.runs);
  AppendRuns(joined.runs, SliceRuns(tail.runs, b, tail.text.size()));
  std::vector<Line> lines;
  // When the tail is not the final line, its CR LF ends the joined text, and the empty piece after
  // it is dropped. When the tail is the final line, an empty final line is kept.
  SplitInto(joined, last + 1 < LineCount(), lines);
  std::vector<std::size_t> starts;
  std::size_t at = firstStart;
  // The first new line keeps the first line's start. Each later line starts where the one before
  // ends.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    at += lines[i].text.size();
    starts.push_back(at);
  }
  const int removed = last - first + 1;
  const auto inserted = static_cast<int>(lines.size());
  Change change{first, removed, inserted, {}};
  for (int line = first; line <= last; ++line) {
    // The widths of the dropped records are handed back so the view can take them out of its
    // counts.
    if (const int counted = GetLine(line).metrics.counted; counted >= 0) {
      change.uncounted.push_back(counted);
    }
  }
  fLines.Replace(static_cast<std::size_t>(first), static_cast<std::size_t>(removed), lines.begin(),
                 lines.end());
  // Only the starts after the first line are replaced, so removed - 1 entries go.
  fStarts.Splice(first, removed - 1, starts, delta);
  return change;
}

std::pair<int, int> TextStore::Reformat(std::size_t from, std::size_t to,
                                        const std::function<FormatId(FormatId)>& map, bool sameLayout) {
  // {LineCount(), -1} stands for no line changed, and stays so when no run's format comes out
  // different.
  std::pair<int, int> changed{LineCount(), -1};
  to = std::min(to, fLength);
  if (from >= to) {
    return changed;
  }
  for (int line = LineOf(from); line < LineCount(); ++line) {
    const std::size_t start = LineStart(line);
    if (start >= to) {
      break;
    }
    Line& l = fLines[static_cast<std::size_t>(line)];
    const std::size_t a = from > start ? from - start : 0;
    const std::size_t b = std::min(l.text.size(), to - start);
    // Each run splits into its parts before, inside and after [a, b); the part inside takes map's format.
    Runs runs;
    std::size_t at = 0;
    for (const Run& r : l.runs) {
      const std::size_t end = at + r.length;
      if (at < a) {
        AppendRun(runs, r.format, std::min(end, a) - at);
      }
      if (end > a && at < b) {
        AppendRun(runs, map(r.format), std::min(end, b) - std::max(at, a));
      }
      if (end > b) {
        AppendRun(runs, r.format, end - std::max(at, b));
      }
      at = end;
    }
    // A line whose runs come out the same as before is left alone, with its measuring and unmarked
    // in the answer.
    if (runs != l.runs) {
      l.runs = std::move(runs);
      // Only a change that can alter fonts drops the line's measuring.
      if (!sameLayout) {
        l.metrics.stamp = 0;
      }
      changed.first = std::min(changed.first, line);
      changed.second = line;
    }
  }
  return changed;
}

std::size_t TextStore::Snap(std::size_t pos) const {
  if (pos >= fLength) {
    return fLength;
  }
  const int line = LineOf(pos);
  const std::size_t start = LineStart(line);
  const std::string_view text = GetLine(line).text;
  const std::size_t offset = pos - start;
  // A position between CR and LF moves back to the CR.
  if (offset > 0 && text[offset - 1] == '\r' && text[offset] == '\n') {
    return pos - 1;
  }
  const auto isContinuation = [&text](std::size_t i) {
    return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  // A byte that is not of the form 10xxxxxx begins a character.
  if (!isContinuation(offset)) {
    return pos;
  }
  // The nearest byte before that is not a continuation byte starts the only sequence that can hold pos.
  for (std::size_t back = 1; back <= 3 && back <= offset; ++back) {
    if (!isContinuation(offset - back)) {
      // The lead byte found holds pos only if its sequence is longer than the distance back. For
      // example, pos on the second byte of a two-byte sequence gives back 1 and length 2, so the
      // lead's position is answered. Otherwise the continuation byte counts as a character of its
      // own.
      return CharLength(text, offset - back) > back ? start + offset - back : pos;
    }
  }
  return pos;
}

std::size_t TextStore::Next(std::size_t pos) const {
  if (pos >= fLength) {
    return fLength;
  }
  const int line = LineOf(pos);
  // Next works within pos's line. It relies on pos being a character start, which CharLength reads
  // from.
  return pos + CharLength(GetLine(line).text, pos - LineStart(line));
}

std::size_t TextStore::Prev(std::size_t pos) const {
  if (pos == 0) {
    return 0;
  }
  pos = std::min(pos, fLength);
  const int line = LineOf(pos);
  // At a line start the character before is the previous line's CR LF, two bytes back.
  if (pos == LineStart(line) && line > 0) {
    return pos - 2;
  }
  return Snap(pos - 1);
}

}  // namespace plat::rich
