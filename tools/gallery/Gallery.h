// The gallery of controls (a test tool, not a product): one window per family of controls, each showing
// its controls in their usual states. A family adds itself with one file that registers its page:
//
//   const GalleryRegistration kListsPage{{"lists", "Lists", 330, 250, &BuildListsPage, nullptr}};
//
// The program lays the windows out side by side, shows them, and reports on standard output each window's
// rectangle ("window NAME LEFT TOP WIDTH HEIGHT", the shots' too), then "ready (BACKEND)". With --e2e it also
// reports the screen rectangles of the controls pages expose ("control PAGE.NAME LEFT TOP WIDTH HEIGHT") and
// every event pages report ("event ..."), for the end-to-end test that drives it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/controls/Forms.h"

class Gallery {
 public:
  Gallery(bool e2e, bool shots, std::string dataDir)
      : fE2E(e2e), fShotsWanted(shots), fDataDir(std::move(dataDir)) {}

  // Whether the run is driven by the end-to-end test (no states that hold the mouse, events reported).
  bool E2E() const { return fE2E; }
  // Whether pages open their shots (--shots).
  bool ShotsWanted() const { return fShotsWanted; }
  // Prints "event TEXT" at once when reporting events.
  void Report(const std::string& text) const;
  // A folder of fixed files (alpha.ftp, Beta.FTP, connect.ftp, zeta.ftp, notes.txt), removed at the end.
  const std::string& DataDir() const { return fDataDir; }
  // Names a control for the end-to-end test; its rectangle is reported once the windows are shown.
  void Expose(const std::string& page, const std::string& name, TControl* control);
  // Prints the exposed controls' screen rectangles.
  void ReportControls() const;
  // A window shown over the pages while the gallery runs (a modal dialog a page opened): placed in rows
  // below the pages, then pictured and reported like a page. Pages add shots only when shots are wanted
  // (--shots).
  void AddShot(const std::string& name, HWND hwnd);
  const std::vector<std::pair<std::string, HWND>>& Shots() const { return fShots; }
  void SetShotsOrigin(POINT origin) { fShotPos = origin; }

 private:
  struct Exposed {
    std::string name;
    TControl* control;
  };
  bool fE2E;
  bool fShotsWanted;
  std::string fDataDir;
  std::vector<Exposed> fExposed;
  std::vector<std::pair<std::string, HWND>> fShots;
  POINT fShotPos{0, 0};
  int fShotRowHeight = 0;
};

// One window of the gallery.
struct GalleryPage {
  std::string name;     // the window's and its picture's name
  std::string caption;  // shown as "Gallery: CAPTION"
  int clientWidth = 0;
  int clientHeight = 0;
  // Puts the family's controls on the form.
  std::function<void(TForm& form, Gallery& gallery)> build;
  // Optional: runs once every window is shown (e.g. drops a list).
  std::function<void(TForm& form, Gallery& gallery)> shown;
};

// The registered pages, in the order of their names.
std::vector<GalleryPage>& GalleryPages();

struct GalleryRegistration {
  explicit GalleryRegistration(GalleryPage page);
};

// A label at (left, top) on parent.
TControl* GalleryLabel(TWinControl* parent, int left, int top, const std::string& caption);
