#include "editor/windows/TextViewerF.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "editor/windows/EditorWindows.h"
#include "framework/controls/Graphics.h"
#include "platform/controls/StdControls.h"

namespace {

// Up to `limit` bytes of the file; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::size_t limit, std::string& bytes) {
  // A folder opens as a stream but reads as empty.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  // The buffer grows with what the file holds: the limit is only the most it may take.
  bytes.clear();
  char buffer[1 << 16];
  while (bytes.size() < limit) {
    in.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, limit - bytes.size())));
    if (in.gcount() <= 0) {
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return !in.bad();
}

// The characters of the longest line (a tab reaching the next multiple of eight; a UTF-8 sequence is one).
std::size_t WidestLine(const std::string& text) {
  std::size_t widest = 0;
  std::size_t column = 0;
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      column = 0;
    } else if (c == '\t') {
      column = (column / 8 + 1) * 8;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++column;
    }
    widest = std::max(widest, column);
  }
  return widest;
}

}  // namespace

TTextViewer::TTextViewer(TComponent* owner) : TForm(owner) {
  RegisterEditorWindowComponents();
  InitFromResource(kTextViewerForm);
}

void TTextViewer::Publish(Publisher<TTextViewer>& p) {
  p.Field("Memo1", &TTextViewer::Memo1);
  p.Field("Panel1", &TTextViewer::Panel1);
  p.Field("Button1", &TTextViewer::Button1);
  p.Method("FormClose", &TTextViewer::FormClose);
  p.Method("FormKeyDown", &TTextViewer::FormKeyDown);
  p.Method("Button1Click", &TTextViewer::Button1Click);
}

bool TTextViewer::LoadFile(const std::string& path) {
  std::string bytes;
  const bool read = ReadFileBytes(path, kTextViewerMaxBytes, bytes);
  Memo1->Lines()->SetText(read ? bytes : std::string());
  Memo1->SetSelStart(0);
  SetCaption(path);
  FitWidth(WidestLine(bytes));
  return read;
}

// Widens the window until a line of `columns` characters shows whole, up to the screen's width (a wider
// line still scrolls sideways); it never narrows below its own width.
void TTextViewer::FitWidth(std::size_t columns) {
  RECT area{};
  plat::SendMessage(Memo1->Handle(), plat::EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  TBitmap measure;
  measure.Canvas()->Font()->Assign(Memo1->Font());
  // One pixel more for the caret after the last character.
  const int needed = measure.Canvas()->TextWidth(std::string(columns, 'M')) + 1;
  const int missing = needed - (area.right - area.left);
  if (missing > 0) {
    SetWidth(std::min(Width() + missing, GetScreen()->Width()));
    Button1->SetLeft((Panel1->ClientWidth() - Button1->Width()) / 2);  // still in the middle
  }
}

void TTextViewer::FormClose(TObject*, TCloseAction& action) {
  action = caFree;
}

void TTextViewer::FormKeyDown(TObject*, WORD& key, TShiftState) {
  if (key == VK_ESCAPE) {
    key = 0;
    Close();
  }
}

void TTextViewer::Button1Click(TObject*) {
  Close();
}

TTextViewer* ShowTextViewer(TComponent* owner, const std::string& path) {
  auto* viewer = new TTextViewer(owner);
  if (!viewer->LoadFile(path)) {
    delete viewer;
    return nullptr;
  }
  viewer->Show();
  return viewer;
}
