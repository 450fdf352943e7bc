// The gallery program:
//
//   gallery [--still] [--e2e] [--shots] [--seconds N] [--png FOLDER] [--data FOLDER]
//
// --still      no state that changes by itself: no focus (so no caret), nothing blinking
// --e2e        report exposed controls and events for the end-to-end test (and hold no mouse)
// --seconds N  ends after N seconds
// --png DIR    (headless backend) writes each window's area of the screen, with whatever lies over it
//              (a dropped list), to DIR/NAME.png, then ends; fails when a control is cut off by its
//              parent (each is named on standard error)
// --shots     pages open their shots (the common dialogs) over the windows
// --data DIR   the folder of fixed files (made when missing); without it, a new temporary folder
// The backend is chosen as everywhere: VANTOREL_DISPLAY=headless, else SDL when a display is reachable.
#include "tools/gallery/Gallery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "framework/stdctrls/StdCtrls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/display/Displays.h"
#include "platform/gfx/Png.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus-1\nleak:libX11\nleak:libSDL2\n";
}

namespace {

constexpr int kLayoutWidth = 1270;
constexpr int kGap = 10;
constexpr UINT kReadyTimer = 1;
constexpr UINT kQuitTimer = 2;

struct Options {
  bool still = false;
  bool e2e = false;
  bool shots = false;
  int seconds = -1;
  std::string pngDir;
  std::string dataDir;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--still") == 0) {
      o.still = true;
    } else if (std::strcmp(argv[i], "--e2e") == 0) {
      o.e2e = true;
    } else if (std::strcmp(argv[i], "--shots") == 0) {
      o.shots = true;
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      o.seconds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      o.pngDir = argv[++i];
    } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      o.dataDir = argv[++i];
    } else {
      std::fprintf(
          stderr,
          "usage: gallery [--still] [--e2e] [--shots] [--seconds N] [--png FOLDER] [--data FOLDER]\n");
      std::exit(2);
    }
  }
  return o;
}

// The folder of fixed files the file lists show.
class DataDir {
 public:
  explicit DataDir(const std::string& given) {
    if (!given.empty()) {
      fPath = given;
      fMade = mkdir(given.c_str(), 0700) == 0;
    } else {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/gallery-XXXXXX";
      if (mkdtemp(pattern.data()) != nullptr) {
        fPath = pattern;
        fMade = true;
      }
    }
    for (const char* name : kNames) {
      std::ofstream(fPath + "/" + name) << "CONNECT\r\n";
    }
  }
  ~DataDir() {
    for (const char* name : kNames) {
      std::remove((fPath + "/" + name).c_str());
    }
    if (fMade) {
      rmdir(fPath.c_str());
    }
  }
  const std::string& Path() const { return fPath; }

 private:
  static constexpr const char* kNames[] = {"alpha.ftp", "Beta.FTP", "connect.ftp", "zeta.ftp", "notes.txt"};
  std::string fPath;
  bool fMade = false;
};

struct Window {
  const GalleryPage* page;
  TForm* form;
};

std::vector<Window> MakeWindows(Gallery& gallery) {
  std::vector<Window> windows;
  int x = kGap;
  int y = kGap;
  int rowHeight = 0;
  for (const GalleryPage& page : GalleryPages()) {
    auto* form = new TForm(Application);
    form->SetName(page.name + "Page");
    form->SetCaption("Gallery: " + page.caption);
    form->SetBorderStyle(bsSingle);
    form->SetBorderIcons(TBorderIcons{biSystemMenu});
    form->SetClientWidth(page.clientWidth);
    form->SetClientHeight(page.clientHeight);
    page.build(*form, gallery);  // first: a menu bar makes the window taller
    if (x > kGap && x + form->Width() > kLayoutWidth) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    form->SetBounds(x, y, form->Width(), form->Height());
    x += form->Width() + kGap;
    rowHeight = std::max(rowHeight, form->Height());
    // The end-to-end test sends keys only once the window it focused is the active one.
    form->OnActivate = [&gallery, caption = page.caption](TObject*) { gallery.Report("active " + caption); };
    windows.push_back({&page, form});
  }
  return windows;
}

void ShowWindows(const std::vector<Window>& windows, Gallery& gallery) {
  for (const Window& w : windows) {
    w.form->Show();
  }
  for (const Window& w : windows) {
    if (w.page->shown) {
      w.page->shown(*w.form, gallery);
    }
  }
}

// Names each visible control that reaches past its parent's client area (every control is to be shown
// whole); answers how many there are.
int ReportCutControls(const std::vector<Window>& windows) {
  int cut = 0;
  for (const Window& w : windows) {
    std::vector<TWinControl*> parents{w.form};
    while (!parents.empty()) {
      TWinControl* parent = parents.back();
      parents.pop_back();
      const RECT client = parent->ClientRect();
      for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible()) {
          continue;
        }
        const RECT r = c->BoundsRect();
        if (r.left < client.left || r.top < client.top || r.right > client.right ||
            r.bottom > client.bottom) {
          std::fprintf(
              stderr,
              "gallery: %s: %s %s at %ld,%ld,%ld,%ld is cut off by the client area of %s %s (%ld x %ld)\n",
              w.page->name.c_str(), c->ClassName().c_str(), c->Name().c_str(), static_cast<long>(r.left),
              static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom),
              parent->ClassName().c_str(), parent->Name().c_str(), static_cast<long>(client.right),
              static_cast<long>(client.bottom));
          ++cut;
        }
        // The parts of a compound control (an edit's button, a spin edit's arrows) are its own business;
        // what a page puts into a container is the page's.
        if (auto* child = dynamic_cast<TWinControl*>(c);
            child != nullptr && c->ControlStyle().Contains(csAcceptsControls)) {
          parents.push_back(child);
        }
      }
    }
  }
  return cut;
}

// Every window pictured: the pages, then the shots (dialogs shown over them).
std::vector<std::pair<std::string, HWND>> Pictured(const std::vector<Window>& windows,
                                                   const Gallery& gallery) {
  std::vector<std::pair<std::string, HWND>> out;
  for (const Window& w : windows) {
    out.emplace_back(w.page->name, w.form->Handle());
  }
  for (const auto& shot : gallery.Shots()) {
    out.push_back(shot);
  }
  return out;
}

// The first window is the active one (the last dialog among the shots while they are up, as it is
// modal); a still run
// leaves no control with the focus.
void Settle(const std::vector<Window>& windows, const Gallery& gallery, const Options& options) {
  HWND modal = nullptr;
  for (const auto& shot : gallery.Shots()) {
    if (plat::GetClassName(shot.second) != plat::kMenuWindowClass) {
      modal = shot.second;
    }
  }
  if (modal != nullptr) {
    plat::SetActiveWindow(modal);
  } else if (!windows.empty()) {
    plat::SetActiveWindow(windows.front().form->Handle());
  }
  if (options.still) {
    plat::SetFocus(nullptr);
  }
  plat::UpdateAllWindows();
}

void ReportWindows(const std::vector<Window>& windows, const Gallery& gallery) {
  for (const auto& [name, hwnd] : Pictured(windows, gallery)) {
    RECT r;
    plat::GetWindowRect(hwnd, r);
    std::printf("window %s %ld %ld %ld %ld\n", name.c_str(), static_cast<long>(r.left),
                static_cast<long>(r.top), static_cast<long>(r.right - r.left),
                static_cast<long>(r.bottom - r.top));
  }
  std::fflush(stdout);
}

// The screen within `area` as the windows cover it, bottom of the z-order first.
plat::Bitmap Screen(const RECT& area) {
  plat::Bitmap picture(area.right - area.left, area.bottom - area.top);
  std::vector<HWND> order = plat::GetTopLevelWindows();
  std::reverse(order.begin(), order.end());
  for (HWND h : order) {
    const plat::Bitmap* pixels = plat::GetWindowPixels(h);
    RECT r;
    if (pixels == nullptr || !plat::IsWindowVisible(h) || !plat::GetWindowRect(h, r)) {
      continue;
    }
    for (int y = 0; y < pixels->Height(); ++y) {
      const int row = r.top + y - area.top;
      if (row < 0 || row >= picture.Height()) {
        continue;
      }
      for (int x = 0; x < pixels->Width(); ++x) {
        const int col = r.left + x - area.left;
        if (col >= 0 && col < picture.Width()) {
          picture.ScanLine(row)[col] = pixels->ScanLine(y)[x];
        }
      }
    }
  }
  return picture;
}

int WritePngs(const std::vector<Window>& windows, const Gallery& gallery, const std::string& folder) {
  int status = 0;
  for (const auto& [name, hwnd] : Pictured(windows, gallery)) {
    RECT r;
    plat::GetWindowRect(hwnd, r);
    std::string error;
    if (!plat::WritePngFile(folder + "/" + name + ".png", Screen(r), error)) {
      std::fprintf(stderr, "gallery: %s\n", error.c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

// ---- Gallery ----

void Gallery::Report(const std::string& text) const {
  if (fE2E) {
    std::printf("event %s\n", text.c_str());
    std::fflush(stdout);
  }
}

void Gallery::AddShot(const std::string& name, HWND hwnd) {
  RECT r;
  plat::GetWindowRect(hwnd, r);
  const int width = r.right - r.left;
  if (fShotPos.x > kGap && fShotPos.x + width > kLayoutWidth) {
    fShotPos = POINT{kGap, fShotPos.y + fShotRowHeight + kGap};
    fShotRowHeight = 0;
  }
  plat::SetWindowPos(hwnd, nullptr, fShotPos.x, fShotPos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  fShotPos.x += width + kGap;
  fShotRowHeight = std::max<int>(fShotRowHeight, r.bottom - r.top);
  fShots.emplace_back(name, hwnd);
}

void Gallery::Expose(const std::string& page, const std::string& name, TControl* control) {
  fExposed.push_back({page + "." + name, control});
}

void Gallery::ReportControls() const {
  for (const Exposed& e : fExposed) {
    // The control's whole rectangle (its window's, border included) on the screen.
    const TWinControl* parent = e.control->Parent();
    const POINT p = parent != nullptr ? parent->ClientToScreen(POINT{e.control->Left(), e.control->Top()})
                                      : POINT{e.control->Left(), e.control->Top()};
    std::printf("control %s %ld %ld %d %d\n", e.name.c_str(), static_cast<long>(p.x), static_cast<long>(p.y),
                e.control->Width(), e.control->Height());
  }
  std::fflush(stdout);
}

std::vector<GalleryPage>& GalleryPages() {
  static std::vector<GalleryPage> pages;
  return pages;
}

GalleryRegistration::GalleryRegistration(GalleryPage page) {
  auto& pages = GalleryPages();
  auto at = std::upper_bound(pages.begin(), pages.end(), page.name,
                             [](const std::string& name, const GalleryPage& p) { return name < p.name; });
  pages.insert(at, std::move(page));
}

TControl* GalleryLabel(TWinControl* parent, int left, int top, const std::string& caption) {
  auto* label = new TLabel(parent);
  label->SetParent(parent);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  return label;
}

// Ends the application and the loop, so that the dialogs that are up end too.
void Quit() {
  Application->Terminate();
  plat::PostQuitMessage(0);
}

// The lowest bottom edge of the pages.
int Bottom(const std::vector<Window>& windows) {
  int bottom = 0;
  for (const Window& w : windows) {
    bottom = std::max(bottom, w.form->Top() + w.form->Height());
  }
  return bottom;
}

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  DataDir data(options.dataDir);
  Gallery gallery(options.e2e, options.shots, data.Path());
  Application->Initialize();
  plat::Display& display = *plat::CurrentDisplay();
  if (!options.pngDir.empty() && plat::CurrentHeadless() == nullptr) {
    std::fprintf(stderr, "gallery: --png needs the headless backend (VANTOREL_DISPLAY=headless)\n");
    return 1;
  }
  // Dialogs are windows on the headless backend too, so that both backends picture them.
  plat::SetDialogWindowsOnHeadless(true);
  std::vector<Window> windows = MakeWindows(gallery);
  gallery.SetShotsOrigin(POINT{kGap, Bottom(windows) + kGap});
  ShowWindows(windows, gallery);
  Settle(windows, gallery, options);
  const bool whole = ReportCutControls(windows) == 0;

  // Half a second after start the windows settle once more: on an X server without a window manager the
  // server's own focus changes while the windows are mapped arrive late; the pages' shots are up by then.
  // Then "ready", and with --png the pictures are written and the gallery ends.
  int status = 0;
  HWND helper = plat::AllocateHWnd([&](HWND h, UINT msg, WPARAM id, LPARAM) -> LRESULT {
    if (msg == WM_TIMER && id == kReadyTimer) {
      plat::KillTimer(h, kReadyTimer);
      Settle(windows, gallery, options);
      ReportWindows(windows, gallery);
      if (options.e2e) {
        gallery.ReportControls();
      }
      std::printf("ready (%s)\n", display.Name());
      std::fflush(stdout);
      if (!options.pngDir.empty()) {
        status = WritePngs(windows, gallery, options.pngDir) != 0 || !whole ? 1 : 0;
        Quit();
      }
    } else if (msg == WM_TIMER && id == kQuitTimer) {
      Quit();
    }
    return 0;
  });
  plat::SetTimer(helper, kReadyTimer, 500);
  if (options.seconds >= 0) {
    plat::SetTimer(helper, kQuitTimer, static_cast<UINT>(options.seconds) * 1000u);
  }
  Application->SetShowMainForm(false);
  Application->Run();
  plat::DeallocateHWnd(helper);
  FreeApplication();
  plat::ShutdownDisplay();
  return status;
}
