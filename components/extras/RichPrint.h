// TRichPrinter: prints the text of a TSRichEdit page by page between a top and a bottom margin, with a
// header and a footer of columns on every page, optional border lines and an optional logo; "rich"
// keeps each character's font, size, style and colour, "plain" prints in one font taken from the first
// line. Long lines are wrapped at the last blank that fits, or cut. A small stay-on-top window
// (TRichPrntProgDlg) shows the progress while a job runs. Printer failures are ELinePrinter.
//
// Layout is done in printer pixels from the printable area's top-left corner. Without a usable printer
// the sizes fall back to A4 (210 by 297 mm, printable 198 by 284, 6 mm offsets; in inches 8.5 by 11,
// 8 by 10.5 and 0.25) at 600 pixels per inch.
//
// Print settings come from the settings store at the start of every job: under HKEY_CURRENT_USER
// "RichPrint.Settings\Marges" the margins as 8-byte floats ("MarginLeft", "MarginTop", "MarginBottom",
// "MarginRight") and the texts "CodeMeasurement" (1: millimetres, else inches), "CodeDirection" (1:
// portrait, else landscape) and "CodePlainText" (1: plain); without "Marges" a job prints in
// millimetres, portrait, rich. A missing, malformed or not finite margin, or a code that is no number,
// stops the job before it starts (ERegistryException).
//
// An error after the document was opened aborts the document, removes the progress window and reaches
// the caller.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/extras/RichPrintDevice.h"
#include "components/extras/TRECode.h"

OSTWICK_ENUM(TMeasureUnit, muMillimeters, muInches)
OSTWICK_ENUM(TLineSpacing, lsHalfSpace, lsSingleSpace, lsSingleAndAHalf, lsDoubleSpace)
OSTWICK_ENUM(TPageBorder, pbTop, pbBottom, pbLeft, pbRight)
using TPageBorders = TSet<TPageBorder>;
OSTWICK_ENUM(TPageOption, poDisableMargins, poMargins, poDisableOrientation, poDisablePaper, poDisablePrinter)
using TPageOptions = TSet<TPageOption>;

OSTWICK_EXCEPTION_CLASS(ELinePrinter, EPrinter);

class TRichPrntProgDlg;

// One header or footer column: its alignment and width (in MeasureUnit).
struct TColumnSpec {
  enum Align { kLeft, kRight, kCentre } align = kLeft;
  double width = 0;
};

class TRichPrinter : public TComponent {
  OSTWICK_CLASS(TRichPrinter, TComponent)

 public:
  explicit TRichPrinter(TComponent* owner);
  ~TRichPrinter() override;
  static void Publish(Publisher<TRichPrinter>& p);

  // The device printed on (the program's printer unless a test gives another).
  RichPrintDevice& Printer() { return *fDevice; }
  void SetPrintDevice(std::unique_ptr<RichPrintDevice> device);

  // ---- Properties ----
  TBitmap* BitmapLogo() const { return fBitmapLogo.get(); }
  void SetBitmapLogo(TBitmap* bitmap) { fBitmapLogo->Assign(bitmap); }
  double MarginTop() const { return fMarginTop; }
  void SetMarginTop(double value);
  double MarginBottom() const { return fMarginBottom; }
  void SetMarginBottom(double value);
  double MarginLeft() const { return fMarginLeft; }
  void SetMarginLeft(double value);
  double MarginRight() const { return fMarginRight; }
  void SetMarginRight(double value);
  double LogoTop() const { return fLogoTop; }
  void SetLogoTop(double value) { fLogoTop = value; }
  double LogoLeft() const { return fLogoLeft; }
  void SetLogoLeft(double value) { fLogoLeft = value; }
  double LogoWidth() const { return fLogoWidth; }
  void SetLogoWidth(double value) { fLogoWidth = value; }
  double LogoHeight() const { return fLogoHeight; }
  void SetLogoHeight(double value) { fLogoHeight = value; }
  TMeasureUnit MeasureUnit() const { return fMeasureUnit; }
  void SetMeasureUnit(TMeasureUnit unit);
  TLineSpacing LineSpacing() const { return fLineSpacing; }
  void SetLineSpacing(TLineSpacing spacing);
  unsigned TabSize() const { return fTabSize; }
  void SetTabSize(unsigned size) { fTabSize = size; }
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool wrap) { fWordWrap = wrap; }
  const std::string& Header() const { return fHeader; }
  void SetHeader(const std::string& text) { fHeader = text; }
  const std::string& HeaderFormat() const { return fHeaderFormat; }
  void SetHeaderFormat(const std::string& format) { fHeaderFormat = format; }
  const std::string& Footer() const { return fFooter; }
  void SetFooter(const std::string& text) { fFooter = text; }
  const std::string& FooterFormat() const { return fFooterFormat; }
  void SetFooterFormat(const std::string& format) { fFooterFormat = format; }
  TPageBorders PageBorders() const { return fPageBorders; }
  void SetPageBorders(TPageBorders borders) { fPageBorders = borders; }
  bool ShowProgress() const { return fShowProgress; }
  void SetShowProgress(bool show) { fShowProgress = show; }
  bool PlainText() const { return fPlainText; }
  void SetPlainText(bool plain) { fPlainText = plain; }
  TFont* Font_HeaderFooter() const { return fHeaderFooterFont.get(); }
  // Gives the font to the printer's canvas (at the printer's resolution) and recomputes LineHeight.
  void SetFont_HeaderFooter(TFont* font);
  TPrinterOrientation Orientation();
  void SetOrientation(TPrinterOrientation orientation);
  // "<Unknown>" without a usable printer.
  std::string Title();
  void SetTitle(const std::string& title);
  double BorderOffset() const { return fBorderOffset; }
  void SetBorderOffset(double value) { fBorderOffset = value; }
  double GutterTop();
  double GutterBottom();
  double GutterLeft();
  double GutterRight();
  TPageOptions Options_Dialog() const { return fOptionsDialog; }
  // A set holding both poDisableMargins and poMargins keeps only poDisableMargins.
  void SetOptions_Dialog(TPageOptions options);

  TNotifyEvent OnBeginDoc;
  TNotifyEvent OnEndDoc;
  TNotifyEvent OnAbortDoc;
  TNotifyEvent OnNewLine;
  TNotifyEvent OnNewPage;

  // ---- The job ----
  // Prints the whole edit as one job whose first page has the given number.
  void PrintRichEdit(TSRichEdit* edit, int firstPage);
  void BeginJob();
  void EndJob();
  void NewPage();
  void NewLine();
  // Decorates the current page: header, logo, footer, then the borders.
  void StartPage();

  // ---- Job state and geometry (printer pixels) ----
  TSRichEdit* SourceEdit() const { return fSourceEdit; }
  int FirstPage() const { return fFirstPage; }
  int CurrentPage() const { return fCurrentPage; }
  int LineCount() const { return fLineCount; }
  int CursorX() const { return fCursorX; }
  int CursorY() const { return fCursorY; }
  int LineHeight() const { return fLineHeight; }
  int LineAscent() const { return fLineAscent; }
  int LineStart() const { return fLineStart; }
  bool Printing();
  int ToDeviceX(double value);
  int ToDeviceY(double value);
  double FromDeviceX(int pixels);
  double FromDeviceY(int pixels);
  double PhysicalWidth();
  double PhysicalHeight();
  double PageWidth();
  double PageHeight();
  int LeftOffset();
  int RightOffset();
  int TopOffset();
  int BottomOffset();
  int PrintableWidth();
  int PrintableHeight();
  RECT LogoRect();

  // ---- Text helpers ----
  // Tabs as blanks up to the next multiple of TabSize (counted in the expanded text).
  std::string ExpandTabs(const std::string& text) const;
  // The longest prefix (at least one character) narrower than `width` by `measure`, found by halving.
  static std::string FitText(const std::string& text, int width,
                             const std::function<int(const std::string&)>& measure);
  static std::string CutAtLastBlank(const std::string& text);
  static TColumnSpec ParseColumnSpec(const std::string& spec, double defaultWidth = 0);
  static std::vector<std::string> SplitColumns(const std::string& text);
  std::string ExpandMacros(const std::string& text);
  // Replaces every occurrence of the macro in one pass (never in text it inserted); nothing when the
  // value itself holds the macro.
  static std::string ReplaceMacro(const std::string& macro, const std::string& value,
                                  const std::string& text);
  void PrintColumns(const std::string& text, const std::string& format);

  void Notification(TComponent* component, TOperation operation) override;
  // The settings store's "Marges" (see above); run at the start of every job.
  void ReadPrintSettings();

 private:
  friend class RichTextPrinter;
  void UpdateProgress(const std::string& status = std::string());
  void CloseProgress();
  void RecomputeLineHeight();
  // The canvas font from JobFont at the printer's resolution, and the line height from it.
  void UseJobFont();
  void CheckNotPrinting(const char* what);
  void ClampMargins();
  int Dpi(int index);
  bool Usable();
  void PrintPlainLine(const std::string& text);
  void WrapPlain(std::string text);
  // Draws one line that fits (or one character that does not) and moves to the next line.
  void EmitPlainLine(const std::string& text);
  // Plain jobs: the body's font again after a page start gave the canvas the header's.
  void RestoreBodyFont();
  void PrintRichText(const std::string& paragraph);
  // A printer or input/output error while drawing is ignored; the job goes on.
  template <class F>
  void Drawing(F draw);
  void Fail(const std::exception_ptr& error);

  std::unique_ptr<RichPrintDevice> fDevice;
  std::unique_ptr<TBitmap> fBitmapLogo;
  std::unique_ptr<TFont> fHeaderFooterFont;
  std::unique_ptr<TFont> fJobFont;
  std::unique_ptr<TFont> fBodyFont;
  double fMarginTop = 30;
  double fMarginBottom = 25;
  double fMarginLeft = 25;
  double fMarginRight = 15;
  double fLogoTop = 0;
  double fLogoLeft = 0;
  double fLogoWidth = 25;
  double fLogoHeight = 20;
  TMeasureUnit fMeasureUnit = muMillimeters;
  TLineSpacing fLineSpacing = lsSingleSpace;
  unsigned fTabSize = 8;
  bool fWordWrap = true;
  std::string fHeader = "{$TITLE}";
  std::string fHeaderFormat = ">100";
  std::string fFooter = "Page {$PAGE}";
  std::string fFooterFormat = ">100";
  TPageBorders fPageBorders;
  bool fShowProgress = true;
  bool fPlainText = false;
  double fBorderOffset = 2;
  TPageOptions fOptionsDialog{poMargins};

  TSRichEdit* fSourceEdit = nullptr;
  int fFirstPage = 1;
  int fCurrentPage = 0;
  int fLineCount = 0;
  int fCursorX = 0;
  int fCursorY = 0;
  int fLineHeight = 10;
  int fLineAscent = 10;
  int fLineStart = 0;
  bool fInJob = false;
  TRichPrntProgDlg* fProgress = nullptr;
};

template <class F>
void TRichPrinter::Drawing(F draw) {
  try {
    draw();
  } catch (const EPrinter&) {
    // the job goes on without this drawing (see the declaration)
  } catch (const EInOutError&) {
    // the job goes on without this drawing (see the declaration)
  }
}
