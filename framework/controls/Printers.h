// The printer: TPrinter draws pages on its canvas, a vector device of 600 units per inch that writes one
// PDF document per job (platform/sys/PrintDevice.h), and hands the document to its destination: a CUPS
// queue through `lp`, or a PDF file (platform/sys/Printers.h).
//
//   TPrinter* printer = Printer();
//   printer->SetTitle("Report");
//   printer->BeginDoc();
//   printer->Canvas()->Font()->SetSize(10);       // points at the printer's resolution
//   printer->Canvas()->TextOut(0, 0, "Heading");  // (0, 0) is the printable area's top-left corner
//   printer->NewPage();
//   printer->EndDoc();                            // writes the file or submits it, and waits for lp
//
// The canvas takes the same calls as a screen canvas and measures with the faces it draws with, so text
// lands where it was measured; measuring works outside a job. Failures raise: EPrinter when there is no
// destination, a call comes at the wrong time or lp refuses the job, EInOutError when the document's
// file cannot be created or written. Abort writes and submits nothing.
#pragma once

#include <memory>
#include <string>

#include "framework/controls/Graphics.h"
#include "framework/rtl/Classes.h"
#include "platform/sys/PrintDevice.h"
#include "platform/sys/Printers.h"

OSTWICK_ENUM(TPrinterOrientation, poPortrait, poLandscape)
OSTWICK_EXCEPTION_CLASS(EPrinter, Exception);

// GetDeviceCaps indices of printers (besides HORZRES, VERTRES, LOGPIXELSX and LOGPIXELSY).
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

class TPrinter;

// The printer's canvas. Coordinates are device units from the printable area's top-left corner. Its
// font counts in the printer's resolution (Size in points gives 600 / 72 units per point).
class TPrinterCanvas : public TCanvas {
  OSTWICK_CLASS(TPrinterCanvas, TCanvas)

 public:
  explicit TPrinterCanvas(TPrinter* printer);

  POINT PenPos() const override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void Polygon(const std::vector<POINT>& points) override;
  void Polyline(const std::vector<POINT>& points) override;
  void FillRect(const RECT& rect) override;
  void FrameRect(const RECT& rect) override;
  void TextOut(int x, int y, const std::string& text) override;
  void TextRect(const RECT& rect, int x, int y, const std::string& text) override;
  SIZE TextExtent(const std::string& text) override;
  TEXTMETRIC TextMetrics() override;
  void Draw(int x, int y, const TGraphic* graphic) override;
  void StretchDraw(const RECT& rect, const TGraphic* graphic) override;
  // Keeps the pen, brush, font and clip; RestoreDC with the level (or -1 for the latest) brings them back.
  int SaveDC();
  bool RestoreDC(int level);

 private:
  friend class TPrinter;
  void PreparePen();
  void PrepareBrush();
  void PrepareFont();
  plat::PrintRect Device(const RECT& rect) const;
  POINT Device(POINT p) const;

  TPrinter* fPrinter;
  plat::HFONT fFontHandle;  // the font last given to the device
  std::vector<std::unique_ptr<TFont>> fSavedFonts;
  std::vector<std::unique_ptr<TPen>> fSavedPens;
  std::vector<std::unique_ptr<TBrush>> fSavedBrushes;
};

class TPrinter : public TObject {
  OSTWICK_CLASS(TPrinter, TObject)

 public:
  TPrinter();
  ~TPrinter() override;

  // ---- Destinations ----
  // The names of the destinations (the CUPS queues, then "Print to file (PDF)"); read on first use.
  TStrings* Printers();
  // Reads the destinations again; the selection goes back to the default.
  void Refresh();
  // The destination printed on: the CUPS default, else the PDF entry; -1 when there is none. Setting -1
  // selects the default again. EPrinter for other indices outside the list, or while printing.
  int PrinterIndex();
  void SetPrinterIndex(int index);
  bool PrintingToFile();
  // The file the PDF entry writes; empty (the default) makes a new file named after the title in the
  // documents folder. A file of that name is replaced.
  const std::string& OutputFile() const { return fOutputFile; }
  void SetOutputFile(const std::string& path) { fOutputFile = path; }
  // The file the last job of the PDF entry wrote.
  const std::string& DocumentFile() const { return fDocumentFile; }

  // ---- Page and job settings ----
  TPrinterOrientation Orientation() const { return fOrientation; }
  void SetOrientation(TPrinterOrientation orientation);
  const std::string& Title() const { return fTitle; }
  void SetTitle(const std::string& title);
  int Copies() const { return fCopies; }
  void SetCopies(int copies);
  // The printable area in device units (the axes swap in landscape).
  int PageWidth();
  int PageHeight();
  // HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY, PHYSICALWIDTH, PHYSICALHEIGHT, PHYSICALOFFSETX,
  // PHYSICALOFFSETY; 0 for the sizes without a destination.
  int GetDeviceCaps(int index);

  // ---- The job ----
  TPrinterCanvas* Canvas() const { return fCanvas.get(); }
  void BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();
  bool Printing() const { return fPrinting; }
  bool Aborted() const { return fAborted; }
  int PageNumber() const { return fPageNumber; }

  plat::PrintDevice& Device() { return fDevice; }

 private:
  friend class TPrinterCanvas;
  struct Geometry {
    int paperWidth = 0;
    int paperHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int width = 0;
    int height = 0;
  };
  void LoadDestinations();
  const plat::PrintDestination* Selected();
  Geometry PageGeometry();
  void CheckNotPrinting(const char* what);

  std::vector<plat::PrintDestination> fDestinations;
  std::unique_ptr<TStringList> fNames;
  bool fLoaded = false;
  int fIndex = -1;
  std::string fOutputFile;
  std::string fDocumentFile;
  std::string fJobFile;  // the file being written
  bool fJobToFile = false;
  std::string fJobDestination;
  TPrinterOrientation fOrientation = poPortrait;
  std::string fTitle;
  int fCopies = 1;
  bool fPrinting = false;
  bool fAborted = false;
  int fPageNumber = 0;
  Geometry fJobGeometry;
  plat::PrintDevice fDevice;
  std::unique_ptr<TPrinterCanvas> fCanvas;
};

// The program's printer, made on first use.
TPrinter* Printer();
// Replaces the program's printer (which takes the new one); returns the old one for the caller to free.
TPrinter* SetPrinter(TPrinter* printer);
