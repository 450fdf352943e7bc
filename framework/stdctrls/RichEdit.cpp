// TRichEdit, TRichEditStrings and TTextAttributes.
#include "framework/stdctrls/RichEdit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A twip is a twentieth of a point, so there are 1440 per inch. The rich edit's yHeight is in
// twips, and screen pixels are taken at 96 per inch.
constexpr int kTwipsPerInch = 1440;
constexpr int kScreenPixelsPerInch = 96;

// The twips of a font's character height (a positive height, the cell's, counts as the character's).
LONG FontTwips(const TFont& font) {
  // A font 16 pixels high at 96 pixels per inch gives 16 * 1440 / 96 = 240 twips (12 points). The
  // division truncates.
  const int pixels = font.Height() < 0 ? -font.Height() : font.Height();
  return static_cast<LONG>(pixels * kTwipsPerInch / font.PixelsPerInch());
}

// Only the four style bits are mapped, each way. StyleOf ignores every other effect bit.
DWORD EffectsOf(TFontStyles style) {
  return (style.Contains(fsBold) ? plat::CFE_BOLD : 0u) | (style.Contains(fsItalic) ? plat::CFE_ITALIC : 0u) |
         (style.Contains(fsUnderline) ? plat::CFE_UNDERLINE : 0u) |
         (style.Contains(fsStrikeOut) ? plat::CFE_STRIKEOUT : 0u);
}

TFontStyles StyleOf(DWORD effects) {
  TFontStyles style;
  if (effects & plat::CFE_BOLD) {
    style.Include(fsBold);
  }
  if (effects & plat::CFE_ITALIC) {
    style.Include(fsItalic);
  }
  if (effects & plat::CFE_UNDERLINE) {
    style.Include(fsUnderline);
  }
  if (effects & plat::CFE_STRIKEOUT) {
    style.Include(fsStrikeOut);
  }
  return style;
}

void SetColorOf(plat::CHARFORMATA& cf, TColor color) {
  // clWindowText and clDefault both become the automatic colour. Only the CFE_AUTOCOLOR bit of
  // dwEffects is rewritten, so effect bits already set stay as they are.
  const bool automatic = color == clWindowText || color == clDefault;
  cf.dwEffects = (cf.dwEffects & ~plat::CFE_AUTOCOLOR) | (automatic ? plat::CFE_AUTOCOLOR : 0u);
  cf.crTextColor = automatic ? 0 : ColorToRGB(color);
}

void SetFaceOf(plat::CHARFORMATA& cf, const std::string& face) {
  // The buffer is zeroed first because string::copy writes no terminator. Copying at most
  // LF_FACESIZE - 1 bytes leaves the last byte NUL, so a longer name is cut.
  std::memset(cf.szFaceName, 0, sizeof(cf.szFaceName));
  face.copy(cf.szFaceName, plat::LF_FACESIZE - 1);
}

plat::CHARFORMATA FormatOfFont(const TFont& font) {
  plat::CHARFORMATA cf;
  // CFM_ALL makes every field filled here count when the format is applied whole.
  cf.dwMask = plat::CFM_ALL;
  cf.dwEffects = EffectsOf(font.Style());
  SetColorOf(cf, font.Color());
  cf.yHeight = FontTwips(font);
  SetFaceOf(cf, font.Name());
  return cf;
}

// The byte offset where the line starts, with each earlier break counted as two bytes.
std::size_t LineIndex(HWND h, int line) {
  return static_cast<std::size_t>(plat::SendMessage(h, plat::EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}

// A position past any text: the rich edit takes it for the text's end.
constexpr std::size_t kPastTheText = INT32_MAX;

// The argument is a character position, not a line number. The answer is the length, without its
// break, of the line that holds that position.
std::size_t LineLength(HWND h, std::size_t pos) {
  return static_cast<std::size_t>(plat::SendMessage(h, plat::EM_LINELENGTH, pos, 0));
}

std::size_t TextLength(HWND h) {
  return static_cast<std::size_t>(plat::SendMessage(h, WM_GETTEXTLENGTH, 0, 0));
}

// This is the control's own count. It includes an empty line after a final break and is 1 for an
// empty text.
int RawLineCount(HWND h) {
  return static_cast<int>(plat::SendMessage(h, plat::EM_GETLINECOUNT, 0, 0));
}

std::string TextRange(HWND h, std::size_t from, std::size_t to) {
  // The buffer is one byte longer than the range, for the NUL that EM_GETTEXTRANGE writes, and is
  // then cut to the count copied. For example, 10 to 15 gives a 6-byte buffer and a 5-byte result.
  std::string text(to - from + 1, '\0');
  plat::TEXTRANGEA range;
  range.chrg.cpMin = static_cast<LONG>(from);
  range.chrg.cpMax = static_cast<LONG>(to);
  range.lpstrText = text.data();
  text.resize(static_cast<std::size_t>(
      plat::SendMessage(h, plat::EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range))));
  return text;
}

void SetSelection(HWND h, std::size_t from, std::size_t to) {
  plat::CHARRANGE range;
  // Equal ends put the caret at that position with nothing selected.
  range.cpMin = static_cast<LONG>(from);
  range.cpMax = static_cast<LONG>(to);
  plat::SendMessage(h, plat::EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

plat::CHARRANGE Selection(HWND h) {
  plat::CHARRANGE range;
  plat::SendMessage(h, plat::EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  return range;
}

}  // namespace

// ---- TTextAttributes ------------------------------------------------------------------------------------

plat::CHARFORMATA TTextAttributes::Get() const {
  plat::CHARFORMATA cf;
  // SCF_SELECTION reads the selection's format. The returned dwMask marks the attributes that are
  // the same throughout the selection.
  plat::SendMessage(fRichEdit->Handle(), plat::EM_GETCHARFORMAT, plat::SCF_SELECTION,
                    reinterpret_cast<LPARAM>(&cf));
  return cf;
}

void TTextAttributes::Set(DWORD mask, const plat::CHARFORMATA& cf) {
  // The copy carries the given mask, so only the named attributes change. Callers fill only the
  // field they set.
  plat::CHARFORMATA change = cf;
  change.dwMask = mask;
  plat::SendMessage(fRichEdit->Handle(), plat::EM_SETCHARFORMAT, plat::SCF_SELECTION,
                    reinterpret_cast<LPARAM>(&change));
}

std::string TTextAttributes::Name() const {
  const plat::CHARFORMATA cf = Get();
  // strnlen keeps the read inside the face buffer even when it holds no NUL.
  return std::string(cf.szFaceName, strnlen(cf.szFaceName, plat::LF_FACESIZE));
}

void TTextAttributes::SetName(const std::string& name) {
  plat::CHARFORMATA cf;
  SetFaceOf(cf, name);
  Set(plat::CFM_FACE, cf);
}

int TTextAttributes::Size() const {
  // Twenty twips make a point, truncated: 250 twips read as 12.
  return static_cast<int>(Get().yHeight / 20);
}

void TTextAttributes::SetSize(int points) {
  plat::CHARFORMATA cf;
  cf.yHeight = points * 20;
  Set(plat::CFM_SIZE, cf);
}

int TTextAttributes::Height() const {
  const LONG twips = Get().yHeight;
  // Converts twips to 96-dpi pixels, rounded to nearest. 250 twips give (250 * 192 + 1440) / 2880
  // = 17, where 250 * 96 / 1440 is about 16.7.
  return static_cast<int>((twips * kScreenPixelsPerInch * 2 + kTwipsPerInch) / (2 * kTwipsPerInch));
}

void TTextAttributes::SetHeight(int pixels) {
  plat::CHARFORMATA cf;
  // Truncating: 16 pixels become 240 twips, or 12 points.
  cf.yHeight = pixels * kTwipsPerInch / kScreenPixelsPerInch;
  Set(plat::CFM_SIZE, cf);
}

TColor TTextAttributes::Color() const {
  const plat::CHARFORMATA cf = Get();
  // The automatic colour reads back as clWindowText, mirroring SetColorOf.
  return (cf.dwEffects & plat::CFE_AUTOCOLOR) ? clWindowText : static_cast<TColor>(cf.crTextColor);
}

void TTextAttributes::SetColor(TColor color) {
  plat::CHARFORMATA cf;
  SetColorOf(cf, color);
  Set(plat::CFM_COLOR, cf);
}

TFontStyles TTextAttributes::Style() const {
  return StyleOf(Get().dwEffects);
}

void TTextAttributes::SetStyle(TFontStyles style) {
  plat::CHARFORMATA cf;
  // The mask names all four style bits, so a style left out of the set is cleared rather than
  // kept. Colour and the other attributes are untouched.
  cf.dwEffects = EffectsOf(style);
  Set(plat::CFM_BOLD | plat::CFM_ITALIC | plat::CFM_UNDERLINE | plat::CFM_STRIKEOUT, cf);
}

TConsistentAttributes TTextAttributes::ConsistentAttributes() const {
  // The control clears a mask bit for an attribute that differs across the selection. Each bit
  // still set adds one member to the result.
  const DWORD mask = Get().dwMask;
  static constexpr std::pair<DWORD, TConsistentAttribute> kBits[] = {
      {plat::CFM_BOLD, caBold},          {plat::CFM_COLOR, caColor}, {plat::CFM_FACE, caFace},
      {plat::CFM_ITALIC, caItalic},      {plat::CFM_SIZE, caSize},   {plat::CFM_STRIKEOUT, caStrikeOut},
      {plat::CFM_UNDERLINE, caUnderline}};
  TConsistentAttributes out;
  for (const auto& [bit, attribute] : kBits) {
    if (mask & bit) {
      out.Include(attribute);
    }
  }
  return out;
}

void TTextAttributes::Assign(const TPersistent* source) {
  // ClassCast takes a non-const pointer, hence the const_cast. A TFont is tried first, then
  // another TTextAttributes; any other source goes to the base class.
  if (const auto* font = ClassCast<TFont>(const_cast<TPersistent*>(source))) {
    Set(plat::CFM_ALL, FormatOfFont(*font));
    return;
  }
  if (const auto* other = ClassCast<TTextAttributes>(const_cast<TPersistent*>(source))) {
    // The other control's selection format is read and applied whole to this control's selection.
    Set(plat::CFM_ALL, other->Get());
    return;
  }
  TPersistent::Assign(source);
}

void TTextAttributes::AssignTo(TPersistent* dest) const {
  auto* font = ClassCast<TFont>(dest);
  if (font == nullptr) {
    TPersistent::AssignTo(dest);
    return;
  }
  const plat::CHARFORMATA cf = Get();
  // Every attribute goes to the font. The height is negative, so the font takes it as the
  // character height, rounded to the font's own pixels per inch as Height rounds.
  font->SetName(std::string(cf.szFaceName, strnlen(cf.szFaceName, plat::LF_FACESIZE)));
  font->SetStyle(StyleOf(cf.dwEffects));
  font->SetColor((cf.dwEffects & plat::CFE_AUTOCOLOR) ? clWindowText : static_cast<TColor>(cf.crTextColor));
  font->SetHeight(
      -static_cast<int>((cf.yHeight * font->PixelsPerInch() * 2 + kTwipsPerInch) / (2 * kTwipsPerInch)));
}

// ---- TRichEditStrings -----------------------------------------------------------------------------------

namespace {

// The lines of a control without a window: its text as a list, written back after a change.
template <class Change>
void EditDetached(TRichEdit* edit, Change change) {
  // Without a window the text is parsed into a TStringList, changed there, and written back whole
  // through SetText.
  TStringList list;
  list.SetText(edit->Text());
  change(list);
  edit->SetText(list.Text());
}

}  // namespace

void TRichEditStrings::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count) {
    // The message carries the offending index.
    Error("List index out of bounds (%d)", index);
  }
}

void TRichEditStrings::Replace(std::size_t from, std::size_t to, const std::string& text) {
  HWND h = fRichEdit->WindowHandle();
  // The control's selection moves to the range first, so after any Replace the user's selection
  // has changed.
  SetSelection(h, from, to);
  plat::SendMessage(h, plat::EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int TRichEditStrings::Count() const {
  if (!fRichEdit->HandleAllocated()) {
    TStringList list;
    // Without a window the count comes from parsing the stored text.
    list.SetText(fRichEdit->Text());
    return list.Count();
  }
  HWND h = fRichEdit->WindowHandle();
  // For the text a CR LF b CR LF the raw count is 3 and the last line is empty, so Count answers
  // 2. An empty text gives 1 - 1 = 0.
  const int raw = RawLineCount(h);
  // A position past the text falls in its last line: an empty last line is no line of the list.
  return LineLength(h, kPastTheText) == 0 ? raw - 1 : raw;
}

const std::string& TRichEditStrings::Get(int index) const {
  if (!fRichEdit->HandleAllocated()) {
    // The bounds are checked before the text is parsed.
    CheckIndex(index, Count());
    TStringList list;
    list.SetText(fRichEdit->Text());
    // The result is returned by reference to fLine, so it stays valid only until the next Get.
    fLine = list.Get(index);
    return fLine;
  }
  // The line's start answers whether it exists (-1 past the last line); an empty line starting at the
  // text's end is the empty last line, which is no line of the list. Asked this way, the bounds cost no
  // count of the lines.
  HWND h = fRichEdit->WindowHandle();
  const LRESULT start =
      index < 0 ? -1 : plat::SendMessage(h, plat::EM_LINEINDEX, static_cast<WPARAM>(index), 0);
  // Only a missing line pays for Count, which CheckIndex then uses to report the bounds error.
  if (start < 0) {
    CheckIndex(index, Count());
  }
  const auto from = static_cast<std::size_t>(start);
  // A line that fits the buffer comes in one message; a longer one is measured and fetched whole.
  char buffer[512];
  // EM_GETLINE reads the buffer's capacity from its first WORD, so the size is written into the
  // buffer before the call.
  const WORD size = sizeof buffer;
  std::memcpy(buffer, &size, sizeof size);
  auto copied = static_cast<std::size_t>(
      plat::SendMessage(h, plat::EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
  if (copied == 0 && from == TextLength(h)) {
    CheckIndex(index, Count());
  }
  // EM_GETLINE writes no terminator, so the count copied bounds the string. A full buffer may hold
  // only part of the line, so the line is then read through TextRange with its measured length.
  if (copied < size) {
    fLine.assign(buffer, copied);
  } else {
    fLine = TextRange(h, from, from + LineLength(h, from));
  }
  return fLine;
}

void TRichEditStrings::Put(int index, const std::string& s) {
  // The bounds are checked in both modes before anything changes.
  CheckIndex(index, Count());
  if (!fRichEdit->HandleAllocated()) {
    EditDetached(fRichEdit, [&](TStringList& list) { list.Put(index, s); });
    return;
  }
  HWND h = fRichEdit->WindowHandle();
  const std::size_t start = LineIndex(h, index);
  // LineLength excludes the break, so only the line's text is replaced and its break stays.
  Replace(start, start + LineLength(h, start), s);
}

void TRichEditStrings::Insert(int index, const std::string& s) {
  const int count = Count();
  // Passing count + 1 lets index equal count, which appends a line.
  CheckIndex(index, count + 1);
  if (!fRichEdit->HandleAllocated()) {
    EditDetached(fRichEdit, [&](TStringList& list) { list.Insert(index, s); });
    return;
  }
  HWND h = fRichEdit->WindowHandle();
  if (index < count) {
    const std::size_t at = LineIndex(h, index);
    // The new line, with its own break, goes at the start of the line at index, which moves that
    // line down.
    Replace(at, at, s + "\r\n");
    return;
  }
  // At the end: after a final break, or after a last line that has none yet.
  const std::size_t length = TextLength(h);
  // When the text ends in a break, the raw count is one more than count and no break is needed.
  // For a, count and raw are both 1, so CR LF s CR LF is added. For a CR LF, raw is 2, so s CR LF
  // goes at 3. An empty text takes s CR LF.
  const bool needsBreak = length > 0 && count == RawLineCount(h);
  Replace(length, length, (needsBreak ? "\r\n" : "") + s + "\r\n");
}

void TRichEditStrings::Delete(int index) {
  CheckIndex(index, Count());
  if (!fRichEdit->HandleAllocated()) {
    EditDetached(fRichEdit, [&](TStringList& list) { list.Delete(index); });
    return;
  }
  HWND h = fRichEdit->WindowHandle();
  const std::size_t start = LineIndex(h, index);
  // Every line before the raw last one has a break, so it is removed from its start to the next
  // line's start, break included.
  if (index + 1 < RawLineCount(h)) {
    Replace(start, LineIndex(h, index + 1), "");
    return;
  }
  // The last line without a break takes the break before it along.
  Replace(index > 0 ? start - 2 : start, TextLength(h), "");
}

void TRichEditStrings::Clear() {
  // With a window the text is emptied in one message; without one, the stored text is set.
  fRichEdit->SetWholeText("");
}

std::string TRichEditStrings::Text() const {
  std::string text = fRichEdit->Text();
  // An empty text stays empty. Otherwise a missing final CR LF is added, so a CR LF b reads as a
  // CR LF b CR LF.
  if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)) {
    text += "\r\n";
  }
  return text;
}

void TRichEditStrings::SetText(const std::string& text) {
  TStringList list;
  // The text is split into lines and joined again by TStringList, and the control receives it in
  // the list's line form, all at once.
  list.SetText(text);
  fRichEdit->SetWholeText(list.Text());
}

void TRichEditStrings::Assign(const TStrings& source) {
  // Rewriting the lines from themselves would only replace the same text, so it is skipped.
  if (&source == this) {
    return;
  }
  // The delimiter settings are copied along with the lines.
  Delimiter = source.Delimiter;
  QuoteChar = source.QuoteChar;
  NameValueSeparator = source.NameValueSeparator;
  std::string text;
  // Every line gets CR LF, so the text ends in a break and Count sees no line after it. A source
  // with no lines gives an empty text.
  for (int i = 0; i < source.Count(); ++i) {
    text += source.Get(i);
    text += "\r\n";
  }
  fRichEdit->SetWholeText(text);
}

void TRichEditStrings::Changing() {
  if (UpdateCount() == 0 && fRichEdit->HandleAllocated()) {
    // WM_SETREDRAW with 0 stops the window painting; Changed turns painting back on with 1.
    plat::SendMessage(fRichEdit->WindowHandle(), WM_SETREDRAW, 0, 0);
  }
  TStrings::Changing();
}

void TRichEditStrings::Changed() {
  if (UpdateCount() == 0 && fRichEdit->HandleAllocated()) {
    plat::SendMessage(fRichEdit->WindowHandle(), WM_SETREDRAW, 1, 0);
  }
  TStrings::Changed();
}

// ---- TRichEdit ------------------------------------------------------------------------------------------

TRichEdit::TRichEdit(TComponent* owner)
    : TWinControl(owner),
      fLines(std::make_unique<TRichEditStrings>(this)),
      fSelAttributes(std::make_unique<TTextAttributes>(this)) {
  // clWindow is the colour that ApplyColor maps to the system background.
  fControlStyle = TControlStyle{csClickEvents, csDoubleClicks};
  fWidth = 185;
  fHeight = 89;
  SetTabStop(true);
  fColor = clWindow;
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::Publish(Publisher<TRichEdit>& p) {
  // The published defaults equal the fields' initial values.
  p.Property("BorderStyle", &TRichEdit::BorderStyle, &TRichEdit::SetBorderStyle).Default(bsSingle);
  p.Property("HideSelection", &TRichEdit::HideSelection, &TRichEdit::SetHideSelection).Default(true);
  p.Property("Lines", &TRichEdit::Lines, &TRichEdit::SetLines);
  p.Property("MaxLength", &TRichEdit::MaxLength, &TRichEdit::SetMaxLength).Default(0);
  p.Property("ReadOnly", &TRichEdit::ReadOnly, &TRichEdit::SetReadOnly).Default(false);
  p.Property("ScrollBars", &TRichEdit::ScrollBars, &TRichEdit::SetScrollBars).Default(ssNone);
  p.Property("WordWrap", &TRichEdit::WordWrap, &TRichEdit::SetWordWrap).Default(false);
  p.Event("OnChange", &TRichEdit::OnChange);
}

void TRichEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.BaseClassName = plat::kRichEditClass;
  if (fScrollBars == ssVertical || fScrollBars == ssBoth) {
    params.Style |= WS_VSCROLL;
  }
  if (fScrollBars == ssHorizontal || fScrollBars == ssBoth) {
    params.Style |= WS_HSCROLL;
  }
  if (fReadOnly) {
    params.Style |= plat::ES_READONLY;
  }
  if (!fHideSelection) {
    params.Style |= plat::ES_NOHIDESEL;
  }
  if (fBorderStyle == bsSingle) {
    params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

void TRichEdit::CreateHandle() {
  TWinControl::CreateHandle();
  HWND h = fHandle;
  // A rich edit sends EN_CHANGE only when its event mask asks for it. The notice arrives in
  // WndProc as CN_COMMAND and becomes Change.
  plat::SendMessage(h, plat::EM_SETEVENTMASK, 0, static_cast<LPARAM>(plat::ENM_CHANGE));
  plat::SendMessage(h, plat::EM_EXLIMITTEXT, 0, fMaxLength);
  // The font and colour are applied to the new window. Then the selection and modified flag, saved
  // by SaveWindowState when the old window was destroyed, are restored.
  ApplyFont();
  ApplyColor();
  SetSelection(h, static_cast<std::size_t>(fSelStart), static_cast<std::size_t>(fSelStart + fSelLength));
  plat::SendMessage(h, plat::EM_SETMODIFY, fModified ? 1 : 0, 0);
}

void TRichEdit::ApplyFont() {
  if (fHandle != nullptr) {
    plat::CHARFORMATA cf = FormatOfFont(*Font());
    // SCF_DEFAULT sets only the default format, so text that has its own format keeps it.
    plat::SendMessage(fHandle, plat::EM_SETCHARFORMAT, plat::SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  }
}

void TRichEdit::ApplyColor() {
  if (fHandle != nullptr) {
    const bool window = Color() == clWindow;
    // A nonzero wParam makes the control use the system window colour; otherwise lParam gives the
    // colour.
    plat::SendMessage(fHandle, plat::EM_SETBKGNDCOLOR, window ? 1 : 0, window ? 0 : ColorToRGB(Color()));
  }
}

void TRichEdit::SetWholeText(const std::string& text) {
  if (fHandle == nullptr) {
    // Without a window the text is stored through SetText.
    SetText(text);
    return;
  }
  // Through the count of bytes, not a C string: a NUL byte in the text does not cut off what follows it.
  plat::SendMessage(fHandle, plat::EM_SETTEXTBYTES, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // The text-change notice is sent explicitly after the bulk set.
  Perform(CM_TEXTCHANGED);
}

void TRichEdit::SetBorderStyle(TFormBorderStyle style) {
  if (fBorderStyle != style) {
    fBorderStyle = style;
    // The border is a window style, so the window is made anew, and the text loses its formats.
    RecreateWnd();
  }
}

void TRichEdit::SetHideSelection(bool hide) {
  fHideSelection = hide;
  if (fHandle != nullptr) {
    plat::SendMessage(fHandle, plat::EM_HIDESELECTION, hide ? 1 : 0, 0);
  }
}

void TRichEdit::SetScrollBars(TScrollStyle scrollBars) {
  fScrollBars = scrollBars;
  if (fHandle != nullptr) {
    // The scroll bars are shown or hidden on the existing window, without making a new one.
    plat::ShowScrollBar(fHandle, SB_VERT, scrollBars == ssVertical || scrollBars == ssBoth);
    plat::ShowScrollBar(fHandle, SB_HORZ, scrollBars == ssHorizontal || scrollBars == ssBoth);
  }
}

void TRichEdit::SetReadOnly(bool readOnly) {
  fReadOnly = readOnly;
  if (fHandle != nullptr) {
    plat::SendMessage(fHandle, plat::EM_SETREADONLY, readOnly ? 1 : 0, 0);
  }
}

void TRichEdit::SetMaxLength(int length) {
  // A negative length becomes 0.
  fMaxLength = std::max(0, length);
  if (fHandle != nullptr) {
    plat::SendMessage(fHandle, plat::EM_EXLIMITTEXT, 0, fMaxLength);
  }
}

bool TRichEdit::Modified() const {
  // While a window exists, its modified flag counts; fModified holds the value only between
  // windows.
  return fHandle != nullptr ? plat::SendMessage(fHandle, plat::EM_GETMODIFY, 0, 0) != 0 : fModified;
}

void TRichEdit::SetModified(bool modified) {
  fModified = modified;
  if (fHandle != nullptr) {
    plat::SendMessage(fHandle, plat::EM_SETMODIFY, modified ? 1 : 0, 0);
  }
}

int TRichEdit::SelStart() {
  return static_cast<int>(Selection(Handle()).cpMin);
}

void TRichEdit::SetSelStart(int start) {
  // A negative start becomes 0, and the selection collapses to a caret there.
  start = std::max(0, start);
  SetSelection(Handle(), static_cast<std::size_t>(start), static_cast<std::size_t>(start));
}

int TRichEdit::SelLength() {
  const plat::CHARRANGE range = Selection(Handle());
  return static_cast<int>(range.cpMax - range.cpMin);
}

void TRichEdit::SetSelLength(int length) {
  // The selection keeps its start and runs for the given length; a negative length counts as 0.
  const int start = SelStart();
  SetSelection(Handle(), static_cast<std::size_t>(start),
               static_cast<std::size_t>(start + std::max(0, length)));
}

std::string TRichEdit::SelText() {
  // The buffer is one byte longer than the selection, for the NUL that EM_GETSELTEXT writes. It is
  // then cut to the count the message returns.
  std::string text(static_cast<std::size_t>(SelLength()) + 1, '\0');
  text.resize(static_cast<std::size_t>(
      plat::SendMessage(Handle(), plat::EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

void TRichEdit::SetSelText(const std::string& text) {
  plat::SendMessage(Handle(), plat::EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text.c_str()));
}

void TRichEdit::CopyToClipboard() {
  plat::SendMessage(Handle(), WM_COPY, 0, 0);
}

void TRichEdit::CutToClipboard() {
  plat::SendMessage(Handle(), WM_CUT, 0, 0);
}

void TRichEdit::PasteFromClipboard() {
  plat::SendMessage(Handle(), WM_PASTE, 0, 0);
}

void TRichEdit::SelectAll() {
  // The range runs from 0 to the text's byte length, which covers every line and break.
  SetSelection(Handle(), 0, TextLength(Handle()));
}

void TRichEdit::ClearSelection() {
  plat::SendMessage(Handle(), WM_CLEAR, 0, 0);
}

void TRichEdit::Undo() {
  plat::SendMessage(Handle(), plat::EM_UNDO, 0, 0);
}

void TRichEdit::Change() {
  // Without a handler, a change goes unreported.
  if (OnChange) {
    OnChange(this);
  }
}

void TRichEdit::SaveWindowState() {
  if (fHandle == nullptr) {
    return;
  }
  // This runs on WM_NCDESTROY, so CreateHandle can restore the selection and modified flag in the
  // next window.
  const plat::CHARRANGE range = Selection(fHandle);
  fSelStart = static_cast<int>(range.cpMin);
  fSelLength = static_cast<int>(range.cpMax - range.cpMin);
  fModified = plat::SendMessage(fHandle, plat::EM_GETMODIFY, 0, 0) != 0;
}

void TRichEdit::WndProc(TMessage& m) {
  switch (m.msg) {
    case CN_COMMAND:
      // The notification code is in the high word. Changes made while the component is loading
      // fire no OnChange.
      if (HIWORD(m.wParam) == plat::EN_CHANGE && !ComponentState().Contains(csLoading)) {
        Change();
      }
      return;
    case WM_GETDLGCODE:
      TWinControl::WndProc(m);
      // Clearing the want-tab bit keeps Tab out of the control's own input; the keydown branch
      // below moves the focus instead.
      m.result &= ~plat::DLGC_WANTTAB;
      return;
    case WM_KEYDOWN:
      if (m.wParam == VK_TAB) {
        // Tab moves the focus, although the control takes all other keys.
        if (!DoKeyDown(m)) {
          // The form receives Tab as a dialog key only when OnKeyDown left the key unhandled.
          if (TCustomForm* form = GetParentForm()) {
            form->Perform(CM_DIALOGKEY, VK_TAB, 0);
          }
        }
        return;
      }
      break;
    case WM_CHAR:
      if (m.wParam == '\t') {
        // OnKeyPress still sees the Tab, but the character never reaches the window, so no tab is
        // typed.
        DoKeyPress(m);
        return;
      }
      break;
    case CM_FONTCHANGED:
      // The base handles the message first, then the new Font becomes the window's default format.
      TWinControl::WndProc(m);
      ApplyFont();
      return;
    case CM_COLORCHANGED:
      // Color follows the same order and sets the window's background.
      TWinControl::WndProc(m);
      ApplyColor();
      return;
    case WM_NCDESTROY:
      // The selection and modified flag are saved before the window is gone, then the base handles
      // the message.
      SaveWindowState();
      break;
    default:
      break;
  }
  TWinControl::WndProc(m);
}
