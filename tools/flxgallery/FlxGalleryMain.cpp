// The gallery of the fill and label library:
//
//   flxgallery [--still] [--shots] [--data DIR] [--seconds N] [--png FOLDER]
//
// --still      accepted for the screenshot script (nothing in these windows changes by itself), as are
//              --shots and --data DIR of the gallery of controls (these windows open no dialogs and
//              list no files)
// --seconds N  ends after N seconds
// --png DIR    (headless backend) writes each window's area of the screen to DIR/NAME.png, then ends
// The backend is chosen as everywhere: VANTOREL_DISPLAY=headless, else SDL when a display is reachable.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "components/fills/flxclass.h"
#include "platform/display/Displays.h"
#include "platform/gfx/Png.h"
#include "tools/flxgallery/FlxGallery.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus-1\nleak:libX11\nleak:libSDL2\n";
}

namespace {

constexpr int kLayoutWidth = 1270;
constexpr int kGap = 10;
constexpr UINT kReadyTimer = 1;
constexpr UINT kQuitTimer = 2;

struct Options {
  int seconds = -1;
  std::string pngDir;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--still") == 0 || std::strcmp(argv[i], "--shots") == 0) {
      continue;
    }
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      ++i;
      continue;
    }
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      o.seconds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      o.pngDir = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: flxgallery [--still] [--shots] [--data DIR] [--seconds N] [--png FOLDER]\n");
      std::exit(2);
    }
  }
  return o;
}

struct Shown {
  std::string name;
  TForm* form;
};

// The windows side by side in rows no wider than the layout.
std::vector<Shown> MakeWindows() {
  std::vector<Shown> shown;
  int x = kGap;
  int y = kGap;
  int rowHeight = 0;
  for (const FlxGalleryWindow& w : FlxGalleryWindows()) {
    TForm* form = MakeFlxGalleryForm(w, x, y);
    if (x > kGap && x + form->Width() > kLayoutWidth) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
      form->SetBounds(x, y, form->Width(), form->Height());
    }
    x += form->Width() + kGap;
    rowHeight = std::max(rowHeight, form->Height());
    shown.push_back({w.name, form});
  }
  return shown;
}

void Settle(const std::vector<Shown>& windows) {
  if (!windows.empty()) {
    plat::SetActiveWindow(windows.front().form->Handle());
  }
  plat::SetFocus(nullptr);
  plat::UpdateAllWindows();
}

void ReportWindows(const std::vector<Shown>& windows) {
  for (const Shown& w : windows) {
    RECT r;
    plat::GetWindowRect(w.form->Handle(), r);
    std::printf("window %s %ld %ld %ld %ld\n", w.name.c_str(), static_cast<long>(r.left),
                static_cast<long>(r.top), static_cast<long>(r.right - r.left),
                static_cast<long>(r.bottom - r.top));
  }
  std::fflush(stdout);
}

int WritePngs(const std::vector<Shown>& windows, const std::string& folder) {
  int status = 0;
  for (const Shown& w : windows) {
    std::string error;
    const plat::Bitmap* pixels = plat::GetWindowPixels(w.form->Handle());
    if (pixels == nullptr || !plat::WritePngFile(folder + "/" + w.name + ".png", *pixels, error)) {
      std::fprintf(stderr, "flxgallery: %s: %s\n", w.name.c_str(), error.c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  Application->Initialize();
  Application->SetTitle("flxgallery");
  CreateFlxApplication();
  plat::Display& display = *plat::CurrentDisplay();
  std::vector<Shown> windows = MakeWindows();
  for (const Shown& w : windows) {
    w.form->Show();
  }
  Settle(windows);

  int status = 0;
  if (!options.pngDir.empty() && plat::CurrentHeadless() == nullptr) {
    std::fprintf(stderr, "flxgallery: --png needs the headless backend (VANTOREL_DISPLAY=headless)\n");
    status = 1;
  } else {
    // Half a second after start the windows settle once more (an X server without a window manager moves
    // the focus late while windows are mapped, and a control that sizes itself while it paints is painted
    // again by then); then "ready", and with --png the pictures are written and the gallery ends.
    HWND helper = plat::AllocateHWnd([&](HWND h, UINT msg, WPARAM id, LPARAM) -> LRESULT {
      if (msg == WM_TIMER && id == kReadyTimer) {
        plat::KillTimer(h, kReadyTimer);
        Settle(windows);
        ReportWindows(windows);
        std::printf("ready (%s)\n", display.Name());
        std::fflush(stdout);
        if (!options.pngDir.empty()) {
          status = WritePngs(windows, options.pngDir);
          Application->Terminate();
        }
      } else if (msg == WM_TIMER && id == kQuitTimer) {
        Application->Terminate();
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
  }
  FreeFlxApplication();
  FreeApplication();
  plat::ShutdownDisplay();
  return status;
}
