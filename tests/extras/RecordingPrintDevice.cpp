/*
 * Records print jobs instead of sending them anywhere. The nested canvas measures text and font
 * metrics on a one-pixel scratch bitmap's device context, and hands every line, text and picture
 * it draws to the device's Record overloads. BeginDoc starts a fresh page list holding one empty
 * page, and NewPage appends another. Record stores into the last page only while a document is
 * open, so drawing before BeginDoc or after EndDoc or Abort changes nothing. OnStep runs before
 * BeginDoc, NewPage and each recorded text, and after EndDoc has closed the document, so a test
 * can make any of these steps throw.
 */
#include "tests/extras/RecordingPrintDevice.h"

namespace extrastest {

// Measures with a scratch device context; records what is drawn.
class RecordingPrintDevice::RecordingCanvas : public TCanvas {
 public:
  // Font sizes are reckoned at the device's vertical resolution, so measured widths and heights
  // come out in this device's pixels.
  RecordingCanvas(RecordingPrintDevice& device, int dpi) : fDevice(device), fScratch(1, 1), fDc(fScratch) {
    Font()->SetPixelsPerInch(dpi);
    Font()->SetSize(10);
  }
  POINT PenPos() const override { return fPen; }
  void MoveTo(int x, int y) override { fPen = POINT{x, y}; }
  // The pen moves to the end point after recording, so successive LineTo calls record a connected
  // path.
  void LineTo(int x, int y) override {
    fDevice.Record(PrintedLine{fPen, POINT{x, y}, Pen()->Width()});
    fPen = POINT{x, y};
  }
  // The width is measured here with the font in force at output time; tests compare it against the
  // printable area.
  void TextOut(int x, int y, const std::string& text) override {
    fDevice.Record(PrintedText{x, y, text, Font()->Name(), Font()->Height(), Font()->Style(), Font()->Color(),
                               TextExtent(text).cx});
  }
  SIZE TextExtent(const std::string& text) override {
    // The font is selected again on every call because the canvas font may have changed since the
    // last measurement.
    fDc.SelectFont(Font()->Handle());
    return fDc.GetTextExtentPoint32(text);
  }
  TEXTMETRIC TextMetrics() override {
    fDc.SelectFont(Font()->Handle());
    TEXTMETRIC tm;
    fDc.GetTextMetrics(tm);
    return tm;
  }
  // Only the target rectangle is kept, not the graphic.
  void StretchDraw(const RECT& rect, const TGraphic*) override { fDevice.Record(rect); }

 private:
  RecordingPrintDevice& fDevice;
  plat::Bitmap fScratch;
  plat::Canvas fDc;
  POINT fPen{};
};

RecordingPrintDevice::RecordingPrintDevice(DeviceGeometry geometry)
    : fGeometry(geometry), fCanvas(std::make_unique<RecordingCanvas>(*this, geometry.dpiY)) {}

RecordingPrintDevice::~RecordingPrintDevice() = default;

TCanvas* RecordingPrintDevice::Canvas() {
  return fCanvas.get();
}

// In landscape, width and height and the X and Y offsets swap. With the default A4 geometry,
// HORZRES gives 6708 and PHYSICALOFFSETX gives offsetY, 142. Unknown indexes give 0.
int RecordingPrintDevice::GetDeviceCaps(int index) {
  const bool landscape = fOrientation == poLandscape;
  switch (index) {
    case LOGPIXELSX:
      return fGeometry.dpiX;
    case LOGPIXELSY:
      return fGeometry.dpiY;
    case HORZRES:
      return landscape ? fGeometry.pageHeight : fGeometry.pageWidth;
    case VERTRES:
      return landscape ? fGeometry.pageWidth : fGeometry.pageHeight;
    case PHYSICALWIDTH:
      return landscape ? fGeometry.paperHeight : fGeometry.paperWidth;
    case PHYSICALHEIGHT:
      return landscape ? fGeometry.paperWidth : fGeometry.paperHeight;
    case PHYSICALOFFSETX:
      return landscape ? fGeometry.offsetY : fGeometry.offsetX;
    case PHYSICALOFFSETY:
      return landscape ? fGeometry.offsetX : fGeometry.offsetY;
    default:
      return 0;
  }
}

// Title and orientation can only change between documents; while one is open both throw EPrinter.
void RecordingPrintDevice::SetTitle(const std::string& title) {
  if (fPrinting) {
    throw EPrinter("Cannot change the title while printing");
  }
  fTitle = title;
}

void RecordingPrintDevice::SetOrientation(TPrinterOrientation orientation) {
  if (fPrinting) {
    throw EPrinter("Cannot change the orientation while printing");
  }
  fOrientation = orientation;
}

void RecordingPrintDevice::BeginDoc() {
  // OnStep comes first, so if it throws, the pages, the printing flag and the document count all
  // stay as they were.
  if (OnStep) {
    OnStep("BeginDoc");
  }
  fPages.clear();
  // Every document starts with one page, so Record always has a last page to write to.
  fPages.emplace_back();
  fPrinting = true;
  fAborted = false;
  ++fDocuments;
}

void RecordingPrintDevice::NewPage() {
  if (OnStep) {
    OnStep("NewPage");
  }
  fPages.emplace_back();
}

void RecordingPrintDevice::EndDoc() {
  // Printing is cleared before OnStep runs, so an EndDoc made to fail still leaves the device not
  // printing.
  if (!fPrinting) {
    throw EPrinter("Printing not in progress");
  }
  fPrinting = false;
  if (OnStep) {
    OnStep("EndDoc");
  }
}

void RecordingPrintDevice::Abort() {
  // The pages drawn so far are kept; only the flags change.
  fPrinting = false;
  fAborted = true;
}

void RecordingPrintDevice::Record(PrintedText text) {
  // Only text output is reported as a step; lines and pictures are recorded without calling
  // OnStep.
  if (fPrinting && OnStep) {
    OnStep("TextOut");
  }
  if (fPrinting) {
    fPages.back().texts.push_back(std::move(text));
  }
}

void RecordingPrintDevice::Record(PrintedLine line) {
  if (fPrinting) {
    fPages.back().lines.push_back(line);
  }
}

void RecordingPrintDevice::Record(const RECT& picture) {
  if (fPrinting) {
    fPages.back().pictures.push_back(picture);
  }
}

}  // namespace extrastest
