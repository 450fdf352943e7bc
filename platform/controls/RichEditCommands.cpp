// What changes a rich edit: selection, text, clipboard and formats.
#include "platform/controls/RichEditCommands.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/controls/ControlCommon.h"
#include "platform/controls/RichEditView.h"

namespace plat::rich {
namespace {

// EN_CHANGE goes to the parent only when it asked for it with ENM_CHANGE in the event mask.
void NotifyChange(HWND hwnd, const RichEditState& s) {
  if (s.eventMask & ENM_CHANGE) {
    ctl::NotifyParent(hwnd, EN_CHANGE);
  }
}

// The view follows a change of the text and the parent hears of it.
void TextChanged(HWND hwnd, RichEditState& s, const TextStore::Change& change, bool modified = true) {
  // The view's line layout is brought up to date first, so the scroll and repaint below see the
  // new lines.
  LinesReplaced(s, change);
  // A format chosen for an empty selection holds only until the text changes, and the caret's x is
  // measured afresh on the next up or down move.
  s.insertFormat.reset();
  s.desiredX = -1;
  s.modified = modified;
  // The text may now have fewer lines than the old top line. With redraw off, the view neither
  // scrolls nor repaints, but the parent is still told.
  s.topLine = std::min(s.topLine, s.text.LineCount() - 1);
  if (s.redraw) {
    ScrollToCaret(hwnd, s);
    Refresh(hwnd, s);
  }
  NotifyChange(hwnd, s);
}

// The format new text at the selection takes: the one set for it, else that of the character before.
FormatId InsertionFormat(const RichEditState& s) {
  if (s.insertFormat) {
    return *s.insertFormat;
  }
  // With the caret at 0 there is no character before it, so the default format is used.
  const std::size_t at = s.sel.Min();
  return at > 0 ? s.text.FormatAt(at - 1) : kDefaultFormat;
}

// The longest start of text, in whole characters, of at most n bytes.
std::size_t WholeCharacters(std::string_view text, std::size_t n) {
  // This never cuts a character in two. For a 1-byte character followed by a 2-byte one and n = 2,
  // pos goes 0 to 1, the next end 3 is past 2, and the answer is 1.
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t next = pos + CharLength(text, pos);
    if (next > n) {
      break;
    }
    pos = next;
  }
  return pos;
}

StyledText InFormat(std::string text, FormatId format) {
  // The whole text becomes one run in the given format.
  StyledText out{std::move(text), {}};
  AppendRun(out.runs, format, out.text.size());
  return out;
}

// An empty selection (the caret put somewhere, as most selections are) is snapped once.
Selection Snapped(const RichEditState& s, Selection sel) {
  // A caret with no extent is snapped once and the anchor reuses it, so both ends stay equal.
  const std::size_t caret = s.text.Snap(sel.caret);
  return Selection{sel.anchor == sel.caret ? caret : s.text.Snap(sel.anchor), caret};
}

}  // namespace

std::string NormalizeBreaks(std::string_view text) {
  return ctl::CrLfBreaks(text);
}

bool ReadOnly(HWND hwnd) {
  // The style is read on every call, so a change of ES_READONLY takes effect at once.
  return (static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & ES_READONLY) != 0;
}

void Select(HWND hwnd, RichEditState& s, std::size_t anchor, std::size_t caret, bool keepX) {
  const Selection old = s.sel;
  s.sel = Snapped(s, Selection{anchor, caret});
  s.insertFormat.reset();
  if (!keepX) {
    s.desiredX = -1;
  }
  if (!s.redraw) {
    return;
  }
  // A repaint is needed only when a highlighted range appears, goes or changes. Moving a bare
  // caret is handled by PlaceCaret without repainting.
  if ((old.anchor != s.sel.anchor || old.caret != s.sel.caret) && (!old.Empty() || !s.sel.Empty())) {
    InvalidateRect(hwnd, nullptr, false);
  }
  ScrollToCaret(hwnd, s);
  PlaceCaret(hwnd, s);
}

void ReplaceSelection(HWND hwnd, RichEditState& s, std::string_view input, EditKind kind, UndoMode undo) {
  std::string text = NormalizeBreaks(input);
  const std::size_t from = s.sel.Min();
  const std::size_t to = s.sel.Max();
  // The limit counts bytes outside the selection. For example, with limit 10, length 8 and 2 bytes
  // selected, kept is 6 and room is 4, so a 6-byte input is cut to at most 4 bytes of whole
  // characters and EN_MAXTEXT is sent.
  const std::size_t kept = s.text.Length() - (to - from);
  const std::size_t room = s.limit > kept ? s.limit - kept : 0;
  if (text.size() > room) {
    text.resize(WholeCharacters(text, room));
    ctl::NotifyParent(hwnd, EN_MAXTEXT);
  }
  // Inserting nothing over an empty selection changes nothing and records no undo step.
  if (text.empty() && from == to) {
    return;
  }
  const StyledText with = InFormat(std::move(text), InsertionFormat(s));
  const std::size_t end = from + with.text.size();
  const Selection after{end, end};
  // The step is recorded before Replace, because Styled(from, to) must read the text being
  // removed. Without a step, the undo stacks are emptied, as their positions would no longer fit
  // the text.
  if (undo == UndoMode::kStep) {
    s.undo.Record(UndoStep{from, s.text.Styled(from, to), with, s.sel, after, kind});
  } else {
    s.undo.Clear();
  }
  // The caret lands just after the inserted text.
  const TextStore::Change change = s.text.Replace(from, to, with);
  s.sel = after;
  TextChanged(hwnd, s, change);
}

void SetWholeText(HWND hwnd, RichEditState& s, std::string_view text) {
  // The new text does not count as a user change (modified is false), and the view returns to the
  // top left.
  s.undo.Clear();
  const TextStore::Change change =
      s.text.Replace(0, s.text.Length(), InFormat(NormalizeBreaks(text), kDefaultFormat));
  s.sel = Selection{};
  s.topLine = 0;
  s.scrollX = 0;
  TextChanged(hwnd, s, change, false);
}

void DeleteAtCaret(HWND hwnd, RichEditState& s, bool backwards) {
  EditKind kind = EditKind::kOther;
  if (s.sel.Empty()) {
    // An empty selection is widened by one character toward the deletion. If no character is
    // there, it stays empty and the call does nothing.
    s.sel.anchor = backwards ? s.text.Prev(s.sel.caret) : s.text.Next(s.sel.caret);
    kind = backwards ? EditKind::kBackspace : EditKind::kDelete;
  }
  if (!s.sel.Empty()) {
    ReplaceSelection(hwnd, s, "", kind);
  }
}

bool UndoOrRedo(HWND hwnd, RichEditState& s, bool redo) {
  // The undo store changes the text itself; here only the selection it saved and the view follow.
  const auto applied = redo ? s.undo.Redo(s.text) : s.undo.Undo(s.text);
  if (!applied) {
    return false;
  }
  s.sel = Snapped(s, applied->selection);
  TextChanged(hwnd, s, applied->change);
  return true;
}

void CopySelection(const RichEditState& s) {
  if (s.sel.Empty()) {
    return;
  }
  // The clipboard gets the text with its breaks converted by LineFeedBreaks, while the PRIMARY
  // selection below gets the stored text as it is.
  SetClipboardText(ctl::LineFeedBreaks(s.text.Text(s.sel.Min(), s.sel.Max())));
}

void OfferSelection(const RichEditState& s) {
  if (!s.sel.Empty()) {
    ctl::OfferPrimarySelection(s.text.Text(s.sel.Min(), s.sel.Max()));
  }
}

void CutSelection(HWND hwnd, RichEditState& s) {
  if (!s.sel.Empty()) {
    // The text is copied before ReplaceSelection removes it.
    CopySelection(s);
    ReplaceSelection(hwnd, s, "");
  }
}

void Paste(HWND hwnd, RichEditState& s) {
  if (auto text = GetClipboardText()) {
    ReplaceSelection(hwnd, s, *text);
  }
}

void PastePrimary(HWND hwnd, RichEditState& s, std::size_t pos) {
  if (ReadOnly(hwnd)) {
    return;
  }
  if (auto text = ctl::PrimarySelectionToPaste()) {
    // The click point becomes an empty selection, so the text is inserted there and nothing is
    // replaced.
    Select(hwnd, s, pos, pos);
    ReplaceSelection(hwnd, s, *text);
  }
}

void SetCharFormat(HWND hwnd, RichEditState& s, WPARAM scope, const CHARFORMATA& cf) {
  if (!(scope & SCF_SELECTION)) {
    // When the change leaves the default format as it was, nothing is remeasured.
    const CharFormat format = ApplyCharFormat(s.formats.Get(kDefaultFormat), cf);
    if (format == s.formats.Get(kDefaultFormat)) {
      return;
    }
    // Text in the default format may appear on any line, so its font entry is dropped and every
    // line is measured again.
    s.formats.SetDefault(format);
    s.fonts.DefaultChanged();
    RemeasureAll(s);
    Refresh(hwnd, s);
    return;
  }
  if (s.sel.Empty()) {
    const CharFormat& base = s.formats.Get(InsertionFormat(s));
    const CharFormat format = ApplyCharFormat(base, cf);
    // With no selection, only the next typed text takes the new format. If the attributes change
    // nothing, the current insertion format is kept and no new id is interned.
    s.insertFormat = format == base ? InsertionFormat(s) : s.formats.Intern(format);
    return;
  }
  // Each format is changed once. A selection most often holds a few: they are kept in a row, the rest in a
  // map; the look-up is held in one object so that the function handed on needs no allocation.
  struct Mapping {
    RichEditState& s;
    const CHARFORMATA& cf;
    std::array<std::pair<FormatId, FormatId>, 8> first{};
    std::size_t count = 0;
    std::map<FormatId, FormatId> more;
    // Each distinct id is sent to FormatTable::Apply once. Its answer is looked up first in the
    // eight slots of first and then in more.
    FormatId operator()(FormatId id) {
      for (std::size_t i = 0; i < count; ++i) {
        if (first[i].first == id) {
          return first[i].second;
        }
      }
      if (auto it = more.find(id); it != more.end()) {
        return it->second;
      }
      const FormatId to = s.formats.Apply(id, cf);
      if (count < first.size()) {
        first[count++] = {id, to};
      } else {
        more.emplace(id, to);
      }
      return to;
    }
  } mapping{s, cf, {}, 0, {}};
  const auto map = [&mapping](FormatId id) { return mapping(id); };
  // The colour alone leaves every font, so every line's width and height, as it was.
  const bool sameLayout = (cf.dwMask & ~CFM_COLOR) == 0;
  // Reformat answers the lines it touched, with first > last when no run changed. Only a change of
  // layout needs those lines remeasured.
  const auto [first, last] = s.text.Reformat(s.sel.Min(), s.sel.Max(), map, sameLayout);
  if (first <= last) {
    if (!sameLayout) {
      LinesReformatted(s, first, last);
    }
    Refresh(hwnd, s);
  }
}

DWORD GetCharFormat(RichEditState& s, WPARAM scope, CHARFORMATA& cf) {
  if (!(scope & SCF_SELECTION)) {
    FillCharFormat(s.formats.Get(kDefaultFormat), cf);
    return cf.dwMask;
  }
  if (s.sel.Empty()) {
    FillCharFormat(s.formats.Get(InsertionFormat(s)), cf);
    return cf.dwMask;
  }
  // found marks the first run visited. lastCompared skips consecutive runs of one id, so each run
  // of a new id is compared with the first format.
  bool found = false;
  FormatId first = kDefaultFormat;
  FormatId lastCompared = kDefaultFormat;
  DWORD mask = CFM_ALL;
  s.text.VisitFormats(s.sel.Min(), s.sel.Max(), [&](FormatId id) {
    if (!found) {
      found = true;
      first = lastCompared = id;
    } else if (id != lastCompared) {
      lastCompared = id;
      // For example, a bold run then a plain run differ in CFE_BOLD, so CFM_BOLD is cleared from
      // the answer.
      mask &= AgreeingAttributes(s.formats.Get(first), s.formats.Get(id));
    }
  });
  // The values come from the first run, and the mask names those that hold for every run. If no
  // run was visited, the default format is reported with every attribute.
  FillCharFormat(s.formats.Get(first), cf);
  cf.dwMask = mask;
  return mask;
}

void SetDefaultFont(HWND hwnd, RichEditState& s, const LOGFONT& font) {
  // Only the font's attributes are taken: the colour of the default format stays.
  const CharFormat format = FormatOfFont(font, s.formats.Get(kDefaultFormat));
  if (format == s.formats.Get(kDefaultFormat)) {
    return;
  }
  s.formats.SetDefault(format);
  s.fonts.DefaultChanged();
  RemeasureAll(s);
  Refresh(hwnd, s);
}

}  // namespace plat::rich
