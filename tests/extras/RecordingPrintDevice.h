// A print device for the printer tests: any resolution and paper, text measured with the screen's fonts
// at that resolution, and every page's texts, lines and pictures recorded. Its steps can be told to fail.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "components/extras/RichPrintDevice.h"

namespace extrastest {

struct PrintedText {
  int x, y;
  std::string text;
  std::string font;
  int height;  // the font's height in device pixels (negative: character height)
  TFontStyles style;
  TColor color;
  int width;  // as measured
};

struct PrintedLine {
  POINT from, to;
  int penWidth;
};

struct PrintedPage {
  std::vector<PrintedText> texts;
  std::vector<PrintedLine> lines;
  std::vector<RECT> pictures;
};

// Device units: dpi, and the paper and its printable area in pixels.
struct DeviceGeometry {
  int dpiX = 600;
  int dpiY = 600;
  int paperWidth = 4960;  // A4 at 600 dpi
  int paperHeight = 7016;
  int offsetX = 142;  // 6 mm
  int offsetY = 142;
  int pageWidth = 4676;  // 198 by 284 mm
  int pageHeight = 6708;
};

class RecordingPrintDevice : public RichPrintDevice {
 public:
  explicit RecordingPrintDevice(DeviceGeometry geometry = DeviceGeometry());
  ~RecordingPrintDevice() override;

  bool Usable() override { return fUsable; }
  int GetDeviceCaps(int index) override;
  TCanvas* Canvas() override;
  std::string Title() override { return fTitle; }
  void SetTitle(const std::string& title) override;
  TPrinterOrientation Orientation() override { return fOrientation; }
  void SetOrientation(TPrinterOrientation orientation) override;
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;
  bool Printing() override { return fPrinting; }

  // ---- For the tests ----
  void SetUsable(bool usable) { fUsable = usable; }
  // Called before each step; throwing from it makes the step fail.
  std::function<void(const char* step)> OnStep;
  const std::vector<PrintedPage>& Pages() const { return fPages; }
  bool Aborted() const { return fAborted; }
  int Documents() const { return fDocuments; }
  const DeviceGeometry& Geometry() const { return fGeometry; }
  void Record(PrintedText text);
  void Record(PrintedLine line);
  void Record(const RECT& picture);

 private:
  class RecordingCanvas;
  DeviceGeometry fGeometry;
  std::unique_ptr<RecordingCanvas> fCanvas;
  std::vector<PrintedPage> fPages;
  std::string fTitle;
  TPrinterOrientation fOrientation = poPortrait;
  bool fUsable = true;
  bool fPrinting = false;
  bool fAborted = false;
  int fDocuments = 0;
};

}  // namespace extrastest
