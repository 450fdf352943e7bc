/*
 * Fills an owner-drawn, sorted list box with the names of the regular files in fDirectory that
 * match fMask, and paints each row with an optional page glyph before the name. ReadFileNames is
 * the one path that reads the folder. It runs when Directory or Mask is set, from Loaded, from
 * Update, and from the first CreateHandle if nothing read the folder before. It does nothing while
 * the component is loading. fLastIndex holds the last selection reported through Change, so Click
 * fires Change only when the index really moves; every read resets it to -1.
 */
#include "framework/stdctrls/FileCtrl.h"

#include <algorithm>
#include <vector>

#include "framework/rtl/Masks.h"
#include "framework/rtl/SysUtils.h"

namespace {

constexpr int kGlyphWidth = 16;

// Whether a name matches one of the ";"-separated masks, without regard to case.
bool MatchesAnyMask(const std::string& name, const std::string& masks) {
  // The name and each mask are upper-cased, so matching ignores case.
  const std::string upperName = AnsiUpperCase(name);
  std::size_t start = 0;
  // The `<=` lets the piece after the last ';' be tested. For "*.txt; *.md" the pieces are "*.txt"
  // and " *.md", and the second is trimmed to "*.md". An empty piece, from a trailing ';' or an
  // empty Mask, is skipped, so an empty Mask matches nothing.
  while (start <= masks.size()) {
    std::size_t end = masks.find(';', start);
    if (end == std::string::npos) {
      end = masks.size();
    }
    const std::string mask = Trim(masks.substr(start, end - start));
    if (!mask.empty() && MatchesMask(upperName, AnsiUpperCase(mask))) {
      return true;
    }
    // After the last piece, end equals size, so start becomes size + 1 and the loop ends.
    start = end + 1;
  }
  return false;
}

// A page with a folded corner, 16 by 16: outline in black, paper in white.
void DrawFileGlyph(plat::Canvas& dc, int left, int top) {
  const COLORREF ink = RGB(0, 0, 0);
  const COLORREF paper = RGB(255, 255, 255);
  // The paper is two rectangles that leave out the top-right corner (columns 10 to 12, rows 1 to
  // 4), where the fold is drawn.
  dc.FillRect(RECT{left + 3, top + 1, left + 10, top + 15}, plat::CreateSolidBrush(paper));
  dc.FillRect(RECT{left + 10, top + 5, left + 13, top + 15}, plat::CreateSolidBrush(paper));
  // Over four pixels this draws the diagonal of the fold and the corner triangle's left and bottom
  // edges.
  for (int i = 0; i < 4; ++i) {
    dc.SetPixel(left + 10 + i, top + 1 + i, ink);  // the fold
    dc.SetPixel(left + 10, top + 1 + i, ink);
    dc.SetPixel(left + 10 + i, top + 4, ink);
  }
  for (int x = left + 2; x <= left + 10; ++x) {
    dc.SetPixel(x, top + 1, ink);
  }
  for (int y = top + 1; y <= top + 15; ++y) {
    dc.SetPixel(left + 2, y, ink);
    // The right edge starts below the folded corner; rows above it are clamped to top + 4, which
    // redraws that one pixel.
    dc.SetPixel(left + 13, y < top + 4 ? top + 4 : y, ink);
  }
  for (int x = left + 2; x <= left + 13; ++x) {
    dc.SetPixel(x, top + 15, ink);
  }
}

}  // namespace

TFileListBox::TFileListBox(TComponent* owner) : TCustomListBox(owner), fDirectory(GetCurrentDir()) {
  // Owner drawing routes every row through DrawItem.
  SetStyle(lbOwnerDrawFixed);
  SetSorted(true);
  SetItemHeight(16);
  fWidth = 145;
}

void TFileListBox::CreateHandle() {
  // If no setter has read the folder yet, it is read here, once, before the list is first shown.
  if (!fRead) {
    ReadFileNames();
  }
  TCustomListBox::CreateHandle();
}

void TFileListBox::Publish(Publisher<TFileListBox>& p) {
  p.Property("Directory", &TFileListBox::Directory, &TFileListBox::SetDirectory);
  p.Property("Drive", &TFileListBox::Drive, &TFileListBox::SetDrive);
  p.Property("FileName", &TFileListBox::FileName, &TFileListBox::SetFileName).Stored(false);
  p.Property("ItemHeight", &TFileListBox::ItemHeight, &TFileListBox::SetItemHeight).Default(16);
  p.Property("Mask", &TFileListBox::Mask, &TFileListBox::SetMask);
  p.Property("ShowGlyphs", &TFileListBox::ShowGlyphs, &TFileListBox::SetShowGlyphs).Default(false);
  p.Event("OnChange", &TFileListBox::OnChange);
}

void TFileListBox::ReadFileNames() {
  // While properties stream in, the setters skip reading; Loaded reads once when all of them are
  // set.
  if (ComponentState().Contains(csLoading)) {
    return;
  }
  std::vector<std::string> names;
  TSearchRec rec;
  // A missing or unreadable folder makes FindFirst fail, so names stays empty and the list is
  // emptied.
  if (FindFirst(IncludeTrailingPathDelimiter(fDirectory) + "*", faAnyFile & ~faDirectory, rec) == 0) {
    do {
      // Directories and symlinks are dropped again here, as is any name starting with '.', which
      // also covers "." and "..".
      if ((rec.Attr & (faDirectory | faSymLink)) == 0 && !rec.Name.empty() && rec.Name[0] != '.' &&
          MatchesAnyMask(rec.Name, fMask)) {
        names.push_back(rec.Name);
      }
    } while (FindNext(rec) == 0);
    FindClose(rec);
  }
  // Names that differ only in case keep one order, whatever the folder's.
  std::sort(names.begin(), names.end());
  Items()->BeginUpdate();
  Items()->Clear();
  for (const std::string& name : names) {
    Items()->Add(name);
  }
  Items()->EndUpdate();
  // Refilling drops the selection, so the next click on any item reports a change.
  fLastIndex = -1;
  fRead = true;
}

void TFileListBox::Loaded() {
  TCustomListBox::Loaded();
  ReadFileNames();
}

void TFileListBox::SetDirectory(const std::string& directory) {
  // A trailing delimiter is removed, except from a one-character path such as "/". For example,
  // "/home/data/" becomes "/home/data".
  fDirectory = directory.size() > 1 ? ExcludeTrailingPathDelimiter(directory) : directory;
  ReadFileNames();
}

void TFileListBox::SetMask(const std::string& mask) {
  fMask = mask;
  ReadFileNames();
}

void TFileListBox::SetShowGlyphs(bool show) {
  if (fShowGlyphs != show) {
    fShowGlyphs = show;
    Invalidate();
  }
}

void TFileListBox::Update() {
  ReadFileNames();
  TCustomListBox::Update();
}

// This calls the base Update rather than this class's override, so pending paint is done without
// reading the folder again.
void TFileListBox::Repaint() {
  Invalidate();
  TCustomListBox::Update();
}

std::string TFileListBox::FileName() const {
  const int index = ItemIndex();
  if (index < 0 || index >= Items()->Count()) {
    return "";
  }
  return IncludeTrailingPathDelimiter(fDirectory) + Items()->Strings(index);
}

void TFileListBox::SetFileName(const std::string& fileName) {
  const std::string folder = ExtractFileDir(fileName);
  // The folders are also compared with a trailing delimiter on both, so "/tmp" and "/tmp/" match.
  // An empty folder means a bare name, which counts as in the listed folder.
  const bool inFolder = folder.empty() || folder == fDirectory ||
                        IncludeTrailingPathDelimiter(folder) == IncludeTrailingPathDelimiter(fDirectory);
  int index = -1;
  if (inFolder) {
    const std::string name = ExtractFileName(fileName);
    for (int i = 0; i < Items()->Count(); ++i) {
      // The name comparison is exact and case-sensitive.
      if (Items()->Strings(i) == name) {
        index = i;
        break;
      }
    }
  }
  SetItemIndex(index);
  // Recording the index here means a later click on the same item does not fire Change a second
  // time.
  fLastIndex = index;
  Change();
}

void TFileListBox::Click() {
  TCustomListBox::Click();
  const int index = ItemIndex();
  if (index != fLastIndex) {
    fLastIndex = index;
    Change();
  }
}

void TFileListBox::Change() {
  if (OnChange) {
    OnChange(this);
  }
}

void TFileListBox::DrawItem(int index, RECT rect, TOwnerDrawState state) {
  // A user OnDrawItem handler takes over painting completely.
  if (OnDrawItem) {
    TCustomListBox::DrawItem(index, rect, state);
    return;
  }
  TCanvas* canvas = Canvas();
  canvas->FillRect(rect);
  int x = rect.left + 2;
  if (fShowGlyphs) {
    // The glyph is centred vertically; with the default ItemHeight of 16 the offset is 0.
    DrawFileGlyph(*canvas->Handle(), x, rect.top + (rect.bottom - rect.top - kGlyphWidth) / 2);
    x += kGlyphWidth + 2;
  }
  if (index >= 0 && index < Items()->Count()) {
    const std::string& name = Items()->Strings(index);
    // The text is centred vertically. For example, a 16-pixel row with 13-pixel text puts y at top
    // + 1.
    const int y = rect.top + (rect.bottom - rect.top - canvas->TextHeight(name)) / 2;
    canvas->TextRect(RECT{x, rect.top, rect.right, rect.bottom}, x, y, name);
  }
}
