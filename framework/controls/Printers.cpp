// TPrinter and its canvas.
#include "framework/controls/Printers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/sys/TempFile.h"

namespace {

// Both the canvas font's pixels-per-inch and LOGPIXELSX/LOGPIXELSY use the print device's units
// per inch, so a size given in points turns into device units at the printer's own scale.
constexpr int kDpi = plat::PrintDevice::kUnitsPerInch;

// A function-local static holds the one program-wide printer pointer, which Printer and SetPrinter
// read and write.
TPrinter*& GlobalPrinter() {
  static TPrinter* printer = nullptr;
  return printer;
}

}  // namespace

// Makes the printer on the first call and returns that same object until SetPrinter replaces it.
// After SetPrinter(nullptr), the next call makes a fresh printer.
TPrinter* Printer() {
  TPrinter*& printer = GlobalPrinter();
  if (printer == nullptr) {
    printer = new TPrinter();
  }
  return printer;
}

// Swaps the slot and returns the previous printer without freeing it, so the caller owns what
// comes back, which may be null.
TPrinter* SetPrinter(TPrinter* printer) {
  TPrinter* old = GlobalPrinter();
  GlobalPrinter() = printer;
  return old;
}

// ---- TPrinterCanvas -------------------------------------------------------------------------------------

TPrinterCanvas::TPrinterCanvas(TPrinter* printer) : fPrinter(printer) {
  // The font measures at the device's units per inch, so its point size becomes device units. The
  // canvas starts at 10 points.
  Font()->SetPixelsPerInch(kDpi);
  Font()->SetSize(10);
}

// Canvas coordinates count from the printable area's corner, and the device counts from the
// paper's corner. For example, with offsetX 150, canvas x 0 becomes device x 150. During a job,
// PageGeometry returns the geometry fixed at BeginDoc.
POINT TPrinterCanvas::Device(POINT p) const {
  TPrinter::Geometry g = fPrinter->PageGeometry();
  return POINT{p.x + g.offsetX, p.y + g.offsetY};
}

// Applies the same offset shift to each edge and converts the result to the device's
// floating-point rectangle.
plat::PrintRect TPrinterCanvas::Device(const RECT& r) const {
  TPrinter::Geometry g = fPrinter->PageGeometry();
  return plat::PrintRect{static_cast<double>(r.left + g.offsetX), static_cast<double>(r.top + g.offsetY),
                         static_cast<double>(r.right + g.offsetX), static_cast<double>(r.bottom + g.offsetY)};
}

// Runs before every stroked shape, because the canvas pen may have changed since the last call.
// psClear turns stroking off; other styles only affect whether stroking is on.
void TPrinterCanvas::PreparePen() {
  fPrinter->Device().SetPen(ColorToRGB(Pen()->Color()), Pen()->Width(), Pen()->Style() != psClear);
}

// Only bsSolid fills shapes. Every other brush style leaves Rectangle, Ellipse and Polygon
// unfilled.
void TPrinterCanvas::PrepareBrush() {
  fPrinter->Device().SetBrush(ColorToRGB(Brush()->Color()), Brush()->Style() == bsSolid);
}

// Sends the face again only when the font handle differs from the one last sent. BeginDoc and
// RestoreDC reset fFontHandle to force a resend. The text colour is set on every call.
void TPrinterCanvas::PrepareFont() {
  plat::HFONT font = Font()->Handle();
  if (font != fFontHandle) {
    fFontHandle = font;
    const LOGFONT& lf = font->LogFont();
    plat::PrintFace face;
    face.file = font->FaceFile();
    face.index = font->FaceIndex();
    face.size = font->PixelSize();
    face.syntheticBold = font->SyntheticBold();
    face.syntheticItalic = font->SyntheticItalic();
    face.underline = lf.lfUnderline != 0;
    face.strikeOut = lf.lfStrikeOut != 0;
    fPrinter->Device().SetFace(face);
  }
  fPrinter->Device().SetTextColor(ColorToRGB(Font()->Color()));
}

// Reverses Device: subtracts the offsets from the device pen position to get canvas coordinates.
POINT TPrinterCanvas::PenPos() const {
  TPrinter::Geometry g = fPrinter->PageGeometry();
  POINT p = fPrinter->Device().PenPos();
  return POINT{p.x - g.offsetX, p.y - g.offsetY};
}

// Moving draws nothing, so there are no Changing/Changed notifications and no pen setup.
void TPrinterCanvas::MoveTo(int x, int y) {
  POINT p = Device(POINT{x, y});
  fPrinter->Device().MoveTo(p.x, p.y);
}

// Changing and Changed bracket every drawing call, so the canvas change events fire around the
// actual output.
void TPrinterCanvas::LineTo(int x, int y) {
  Changing();
  PreparePen();
  POINT p = Device(POINT{x, y});
  fPrinter->Device().LineTo(p.x, p.y);
  Changed();
}

void TPrinterCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Changing();
  PreparePen();
  PrepareBrush();
  fPrinter->Device().Rectangle(Device(RECT{x1, y1, x2, y2}));
  Changed();
}

void TPrinterCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Changing();
  PreparePen();
  PrepareBrush();
  fPrinter->Device().Ellipse(Device(RECT{x1, y1, x2, y2}));
  Changed();
}

// Shifts each point into device coordinates before drawing. A polygon is closed and filled, so it
// needs both the pen and the brush.
void TPrinterCanvas::Polygon(const std::vector<POINT>& points) {
  std::vector<POINT> device;
  for (POINT p : points) {
    device.push_back(Device(p));
  }
  Changing();
  PreparePen();
  PrepareBrush();
  fPrinter->Device().Polygon(device);
  Changed();
}

// A polyline is open and never filled, so only the pen is set up.
void TPrinterCanvas::Polyline(const std::vector<POINT>& points) {
  std::vector<POINT> device;
  for (POINT p : points) {
    device.push_back(Device(p));
  }
  Changing();
  PreparePen();
  fPrinter->Device().Polyline(device);
  Changed();
}

// Always fills with the brush colour, whatever the brush style, unlike Rectangle. The device brush
// stays solid until the next PrepareBrush.
void TPrinterCanvas::FillRect(const RECT& rect) {
  Changing();
  fPrinter->Device().SetBrush(ColorToRGB(Brush()->Color()), true);
  fPrinter->Device().FillRect(Device(rect));
  Changed();
}

// Draws a 1-unit frame in the brush colour; the pen plays no part.
void TPrinterCanvas::FrameRect(const RECT& rect) {
  Changing();
  fPrinter->Device().SetBrush(ColorToRGB(Brush()->Color()), true);
  fPrinter->Device().FrameRect(Device(rect), 1);
  Changed();
}

// Sends the face first so that fFontHandle's metrics describe the face the text is drawn with. The
// device gets the ascent and line height to place the text. The final flag asks it to fill the
// text's background box only when the brush is bsSolid.
void TPrinterCanvas::TextOut(int x, int y, const std::string& text) {
  Changing();
  PrepareFont();
  PrepareBrush();
  const TEXTMETRIC& tm = fFontHandle->Metrics();
  POINT p = Device(POINT{x, y});
  fPrinter->Device().TextOut(p.x, p.y, text, tm.tmAscent, tm.tmHeight, Brush()->Style() == bsSolid);
  Changed();
}

// Saves the device state first, so the clip narrowed here is undone by the RestoreState at the
// end. When the brush is solid, the whole rect is filled as background. The text is then drawn
// with a clear brush so TextOut does not paint its own box, and the brush style is put back
// afterwards.
void TPrinterCanvas::TextRect(const RECT& rect, int x, int y, const std::string& text) {
  plat::PrintDevice& device = fPrinter->Device();
  int level = device.SaveState();
  if (Brush()->Style() == bsSolid) {
    FillRect(rect);
  }
  device.IntersectClip(Device(rect));
  TBrushStyle style = Brush()->Style();
  Brush()->SetStyle(bsClear);
  TextOut(x, y, text);
  Brush()->SetStyle(style);
  device.RestoreState(level);
}

// Measures with the same face that drawing uses, so it works outside a job. The width is rounded
// to the nearest unit: 12.5 becomes 13 and 12.4 becomes 12. The height is the face's tmHeight.
SIZE TPrinterCanvas::TextExtent(const std::string& text) {
  PrepareFont();
  double width = fPrinter->Device().TextWidth(text);
  return SIZE{static_cast<LONG>(width + 0.5), fFontHandle->Metrics().tmHeight};
}

// Returns the face's metrics, with tmOverhang always reported as 0.
TEXTMETRIC TPrinterCanvas::TextMetrics() {
  PrepareFont();
  TEXTMETRIC tm = fFontHandle->Metrics();
  tm.tmOverhang = 0;
  return tm;
}

// Draws at natural size by stretching onto a rect exactly the graphic's width and height. A null
// or empty graphic draws nothing.
void TPrinterCanvas::Draw(int x, int y, const TGraphic* graphic) {
  if (graphic != nullptr && !graphic->Empty()) {
    StretchDraw(RECT{x, y, x + graphic->Width(), y + graphic->Height()}, graphic);
  }
}

// Uses a TBitmap's pixels directly; any other graphic is first rendered into a bitmap of its own
// size. The stride is measured between the first two scan lines, so any row padding is respected;
// a one-row image uses its width. An image without pixels sends nothing, but Changed still fires.
void TPrinterCanvas::StretchDraw(const RECT& rect, const TGraphic* graphic) {
  if (graphic == nullptr || graphic->Empty()) {
    return;
  }
  Changing();
  const plat::Bitmap* pixels = nullptr;
  plat::Bitmap rendered;
  if (const auto* bitmap = ClassCast<TBitmap>(const_cast<TGraphic*>(graphic))) {
    pixels = &bitmap->Image();
  } else {
    // Other graphics draw themselves onto white first.
    rendered = plat::Bitmap(graphic->Width(), graphic->Height());
    plat::Canvas dc(rendered);
    graphic->Draw(dc, rendered.Bounds());
    pixels = &rendered;
  }
  if (!pixels->Empty()) {
    const plat::Pixel* first = pixels->ScanLine(0);
    int stride = pixels->Height() > 1 ? static_cast<int>(pixels->ScanLine(1) - first) : pixels->Width();
    fPrinter->Device().DrawImage(first, pixels->Width(), pixels->Height(), stride, Device(rect));
  }
  Changed();
}

// Pushes copies of the font, pen and brush onto three parallel stacks and saves the device state.
// The returned level is the device's own. The saved font gets the device resolution before Assign,
// like the canvas font.
int TPrinterCanvas::SaveDC() {
  fSavedFonts.push_back(std::make_unique<TFont>());
  fSavedFonts.back()->SetPixelsPerInch(kDpi);
  fSavedFonts.back()->Assign(Font());
  fSavedPens.push_back(std::make_unique<TPen>());
  fSavedPens.back()->Assign(Pen());
  fSavedBrushes.push_back(std::make_unique<TBrush>());
  fSavedBrushes.back()->Assign(Brush());
  return fPrinter->Device().SaveState();
}

// A negative level counts back from the top: with depth 3, -1 gives target 3 and -3 gives 1. A
// target outside 1..depth, or a refusal by the device, returns false and changes nothing here. On
// success, entry target-1 is restored and the stacks shrink to target-1, which drops that save and
// every later one. Device levels are treated as counting from 1 in step with these stacks.
bool TPrinterCanvas::RestoreDC(int level) {
  const int depth = static_cast<int>(fSavedFonts.size());
  const int target = level < 0 ? depth + 1 + level : level;
  if (target < 1 || target > depth || !fPrinter->Device().RestoreState(target)) {
    return false;
  }
  Font()->Assign(fSavedFonts[static_cast<std::size_t>(target - 1)].get());
  Pen()->Assign(fSavedPens[static_cast<std::size_t>(target - 1)].get());
  Brush()->Assign(fSavedBrushes[static_cast<std::size_t>(target - 1)].get());
  fSavedFonts.resize(static_cast<std::size_t>(target - 1));
  fSavedPens.resize(static_cast<std::size_t>(target - 1));
  fSavedBrushes.resize(static_cast<std::size_t>(target - 1));
  fFontHandle.reset();  // the device's face was restored: give it the font again when drawing
  return true;
}

// ---- TPrinter -------------------------------------------------------------------------------------------

TPrinter::TPrinter()
    : fNames(std::make_unique<TStringList>()), fCanvas(std::make_unique<TPrinterCanvas>(this)) {}

// Ends an unfinished job through Abort. The check matters because Abort throws when no job is
// running.
TPrinter::~TPrinter() {
  if (fPrinting) {
    Abort();
  }
}

// Reads the destinations only once; later calls return at once until Refresh clears fLoaded.
// fNames mirrors fDestinations index for index. The selection goes back to -1, which means the
// default.
void TPrinter::LoadDestinations() {
  if (fLoaded) {
    return;
  }
  fLoaded = true;
  fDestinations = plat::ListPrintDestinations();
  fNames->Clear();
  for (const plat::PrintDestination& d : fDestinations) {
    fNames->Add(d.name);
  }
  fIndex = -1;
}

void TPrinter::Refresh() {
  CheckNotPrinting("refresh the printers");
  fLoaded = false;
  LoadDestinations();
}

TStrings* TPrinter::Printers() {
  LoadDestinations();
  return fNames.get();
}

// An explicit selection wins. Otherwise it returns the first destination marked default, and
// otherwise the last entry. For example, three destinations with none marked default give 2, and
// an empty list gives -1.
int TPrinter::PrinterIndex() {
  LoadDestinations();
  if (fIndex >= 0) {
    return fIndex;
  }
  for (std::size_t i = 0; i < fDestinations.size(); ++i) {
    if (fDestinations[i].isDefault) {
      return static_cast<int>(i);
    }
  }
  return fDestinations.empty() ? -1 : static_cast<int>(fDestinations.size()) - 1;  // the PDF entry
}

// Accepts -1 and stores it, which hands the choice back to the default rule in PrinterIndex.
void TPrinter::SetPrinterIndex(int index) {
  CheckNotPrinting("change the printer");
  LoadDestinations();
  if (index < -1 || index >= static_cast<int>(fDestinations.size())) {
    throw EPrinter("Printer index out of range");
  }
  fIndex = index;
}

// Points into fDestinations, so the pointer is valid only until the list is read again.
const plat::PrintDestination* TPrinter::Selected() {
  int index = PrinterIndex();
  return index < 0 ? nullptr : &fDestinations[static_cast<std::size_t>(index)];
}

bool TPrinter::PrintingToFile() {
  const plat::PrintDestination* d = Selected();
  return d != nullptr && d->toFile;
}

void TPrinter::CheckNotPrinting(const char* what) {
  if (fPrinting) {
    throw EPrinter(std::string("Cannot ") + what + " while printing");
  }
}

void TPrinter::SetOrientation(TPrinterOrientation orientation) {
  CheckNotPrinting("change the orientation");
  fOrientation = orientation;
}

void TPrinter::SetTitle(const std::string& title) {
  CheckNotPrinting("change the title");
  fTitle = title;
}

// Clamps to at least one copy: 0 or a negative count becomes 1.
void TPrinter::SetCopies(int copies) {
  fCopies = std::max(1, copies);
}

// During a job, returns the geometry captured at BeginDoc. With no destination, every field is 0.
// In landscape, the paper and printable sizes swap, the left offset is the portrait top margin,
// and the top offset is the portrait right margin. For example, paper 5100 wide with printableLeft
// 150 and printableWidth 4800 gives a right margin of 150.
TPrinter::Geometry TPrinter::PageGeometry() {
  if (fPrinting) {
    return fJobGeometry;
  }
  Geometry g;
  const plat::PrintDestination* d = Selected();
  if (d == nullptr) {
    return g;
  }
  if (fOrientation == poPortrait) {
    g = Geometry{d->paperWidth,   d->paperHeight,    d->printableLeft,
                 d->printableTop, d->printableWidth, d->printableHeight};
  } else {
    // Turned a quarter: the portrait top margin is on the left, the right margin at the top.
    int rightMargin = d->paperWidth - d->printableLeft - d->printableWidth;
    g = Geometry{d->paperHeight, d->paperWidth,      d->printableTop,
                 rightMargin,    d->printableHeight, d->printableWidth};
  }
  return g;
}

int TPrinter::PageWidth() {
  return PageGeometry().width;
}

int TPrinter::PageHeight() {
  return PageGeometry().height;
}

// Any index not in the list returns 0. Every size comes from the same geometry that drawing uses.
int TPrinter::GetDeviceCaps(int index) {
  Geometry g = PageGeometry();
  switch (index) {
    case HORZRES:
      return g.width;
    case VERTRES:
      return g.height;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return kDpi;
    case PHYSICALWIDTH:
      return g.paperWidth;
    case PHYSICALHEIGHT:
      return g.paperHeight;
    case PHYSICALOFFSETX:
      return g.offsetX;
    case PHYSICALOFFSETY:
      return g.offsetY;
    default:
      return 0;
  }
}

// Job state is set only after the device has opened the document, so a throw leaves the printer
// idle. A file destination writes OutputFile, or a new file named after the title; a queue gets a
// temporary file. If opening fails, the file is removed unless it is the caller's OutputFile.
// Clearing fFontHandle makes the first text call send the face into the new document.
void TPrinter::BeginDoc() {
  CheckNotPrinting("begin a document");
  const plat::PrintDestination* d = Selected();
  if (d == nullptr) {
    throw EPrinter("There is no printer to print on");
  }
  Geometry g = PageGeometry();
  std::string error;
  std::string file;
  if (d->toFile) {
    file = fOutputFile.empty() ? plat::CreateDocumentFile(fTitle, error) : fOutputFile;
  } else {
    file = plat::CreateTempFile("vantorel-print-", &error);
  }
  if (file.empty()) {
    throw EInOutError("Cannot create the document's file: " + error);
  }
  int code = 0;
  if (!fDevice.BeginDocument(file, g.paperWidth, g.paperHeight, fTitle, error, &code)) {
    if (!d->toFile || fOutputFile.empty()) {
      plat::RemoveDocumentFile(file);
    }
    throw EInOutError("Cannot create " + file + ": " + error, code);
  }
  fJobFile = file;
  fJobToFile = d->toFile;
  fJobDestination = d->name;
  fJobGeometry = g;
  fPrinting = true;
  fAborted = false;
  fPageNumber = 1;
  fCanvas->fFontHandle.reset();
}

// Each new page uses the job's paper size. Page numbers count from 1, which BeginDoc sets.
void TPrinter::NewPage() {
  if (!fPrinting) {
    throw EPrinter("Printing not in progress");
  }
  fDevice.NewPage(fJobGeometry.paperWidth, fJobGeometry.paperHeight);
  ++fPageNumber;
}

// fPrinting is cleared before anything can throw, so a failed write or submission still ends the
// job. On a write failure, the incomplete file is removed. A file destination keeps its document
// and records it in DocumentFile. A queue's temporary file is removed whether or not lp accepted
// it, and EPrinter is thrown only after that.
void TPrinter::EndDoc() {
  if (!fPrinting) {
    throw EPrinter("Printing not in progress");
  }
  fPrinting = false;
  std::string error;
  int code = 0;
  const std::string file = fJobFile;
  if (!fDevice.EndDocument(error, &code)) {
    plat::RemoveDocumentFile(file);  // an incomplete document is of no use to anyone
    throw EInOutError("Cannot write " + file + ": " + error, code);
  }
  if (fJobToFile) {
    fDocumentFile = file;
    return;
  }
  bool sent = plat::SubmitPrintJob(fJobDestination, fTitle, fCopies, file, error);
  plat::RemoveDocumentFile(file);
  if (!sent) {
    throw EPrinter("Printing on " + fJobDestination + " failed: " + error);
  }
}

// Discards the document through the device and marks the job aborted. Aborted stays true until the
// next BeginDoc, and DocumentFile keeps its old value.
void TPrinter::Abort() {
  if (!fPrinting) {
    throw EPrinter("Printing not in progress");
  }
  fDevice.AbortDocument();
  fPrinting = false;
  fAborted = true;
}
