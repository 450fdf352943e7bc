#include "editor/windows/TextViewerF.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "editor/windows/EditorWindows.h"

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
  return read;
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
