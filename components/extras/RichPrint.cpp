// TRichPrinter: properties, page geometry, the print settings and the steps of a job.
#include "components/extras/RichPrint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "components/extras/RichPrntProgDlg.h"
#include "framework/rtl/Registry.h"
#include "framework/stdctrls/Dialogs.h"
#include "platform/core/Ascii.h"

namespace {

// This is 1/25.4, the same factor FromDeviceX and FromDeviceY apply the other way.
constexpr double kInchesPerMillimetre = 0.03937007874015748;
// This resolution is used when there is no usable device or it reports no positive resolution, and
// it is the starting resolution of the header and footer font.
constexpr int kFallbackDpi = 600;
constexpr const char* kSettingsKey = "RichPrint.Settings";
constexpr const char* kMarginsKey = "Marges";

int RoundNearest(double value) {
  // Non-finite values and values beyond int's range become 0, so a bad margin or resolution cannot
  // give an out-of-range cast.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<int>::max()) {
    return 0;
  }
  return static_cast<int>(std::nearbyint(value));
}

// The whole-number value of a code text: decimal, or hexadecimal behind "0x"; false when it is no number.
bool ParseCode(const std::string& text, int& value) {
  std::size_t i = 0;
  int base = 10;
  // "0x" needs at least one digit after it. "0x" alone is read as decimal and fails on the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  // Only decimal codes may be negative: "-5" gives -5, while "0x-5" fails.
  bool negative = base == 10 && i < text.size() && text[i] == '-';
  i += negative ? 1 : 0;
  // Empty digits or more than nine digits are refused. "0x1A" gives 26.
  if (i >= text.size() || text.size() - i > 9) {
    return false;
  }
  int result = 0;
  for (; i < text.size(); ++i) {
    int digit = plat::IsAsciiDigit(text[i]) ? text[i] - '0' : base == 16 ? plat::HexDigitValue(text[i]) : -1;
    if (digit < 0) {
      return false;
    }
    result = result * base + digit;
  }
  value = negative ? -result : result;
  return true;
}

void DesignWarning(TComponent& component, const char* text) {
  // The warning appears only at design time; at run time the call is silent.
  if (component.ComponentState().Contains(csDesigning)) {
    MessageDlg(text, mtWarning, TMsgDlgButtons{mbOK}, 0);
  }
}

}  // namespace

// The font starts at the fallback resolution, and SetPrintDevice then rescales it to the device's
// resolution.
TRichPrinter::TRichPrinter(TComponent* owner)
    : TComponent(owner),
      fBitmapLogo(std::make_unique<TBitmap>()),
      fHeaderFooterFont(std::make_unique<TFont>()) {
  fHeaderFooterFont->SetName("Courier New");
  fHeaderFooterFont->SetPixelsPerInch(kFallbackDpi);
  fHeaderFooterFont->SetSize(10);
  fHeaderFooterFont->SetColor(clBlack);
  SetPrintDevice(MakeProgramPrintDevice());
}

TRichPrinter::~TRichPrinter() {
  // The progress dialog, if shown, is freed along with the printer.
  CloseProgress();
}

void TRichPrinter::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // The dialog registered with FreeNotification in UpdateProgress, so freeing it elsewhere clears
  // the pointer here.
  if (operation == opRemove && component == fProgress) {
    fProgress = nullptr;
  }
}

void TRichPrinter::Publish(Publisher<TRichPrinter>& p) {
  p.Property("BitmapLogo", &TRichPrinter::BitmapLogo, &TRichPrinter::SetBitmapLogo);
  p.Property("MarginTop", &TRichPrinter::MarginTop, &TRichPrinter::SetMarginTop).Default(30.0);
  p.Property("MarginBottom", &TRichPrinter::MarginBottom, &TRichPrinter::SetMarginBottom).Default(25.0);
  p.Property("MarginLeft", &TRichPrinter::MarginLeft, &TRichPrinter::SetMarginLeft).Default(25.0);
  p.Property("MarginRight", &TRichPrinter::MarginRight, &TRichPrinter::SetMarginRight).Default(15.0);
  p.Property("LogoTop", &TRichPrinter::LogoTop, &TRichPrinter::SetLogoTop).Default(0.0);
  p.Property("LogoLeft", &TRichPrinter::LogoLeft, &TRichPrinter::SetLogoLeft).Default(0.0);
  p.Property("LogoWidth", &TRichPrinter::LogoWidth, &TRichPrinter::SetLogoWidth).Default(25.0);
  p.Property("LogoHeight", &TRichPrinter::LogoHeight, &TRichPrinter::SetLogoHeight).Default(20.0);
  p.Property("MeasureUnit", &TRichPrinter::MeasureUnit, &TRichPrinter::SetMeasureUnit).Default(muMillimeters);
  p.Property("LineSpacing", &TRichPrinter::LineSpacing, &TRichPrinter::SetLineSpacing).Default(lsSingleSpace);
  p.Property("TabSize", &TRichPrinter::TabSize, &TRichPrinter::SetTabSize).Default(8u);
  p.Property("WordWrap", &TRichPrinter::WordWrap, &TRichPrinter::SetWordWrap).Default(true);
  p.Property("Header", &TRichPrinter::Header, &TRichPrinter::SetHeader);
  p.Property("HeaderFormat", &TRichPrinter::HeaderFormat, &TRichPrinter::SetHeaderFormat);
  p.Property("Footer", &TRichPrinter::Footer, &TRichPrinter::SetFooter);
  p.Property("FooterFormat", &TRichPrinter::FooterFormat, &TRichPrinter::SetFooterFormat);
  p.Property("PageBorders", &TRichPrinter::PageBorders, &TRichPrinter::SetPageBorders)
      .Default(TPageBorders{});
  p.Property("ShowProgress", &TRichPrinter::ShowProgress, &TRichPrinter::SetShowProgress).Default(true);
  p.Property("PlainText", &TRichPrinter::PlainText, &TRichPrinter::SetPlainText).Default(false);
  p.Property("Font_HeaderFooter", &TRichPrinter::Font_HeaderFooter, &TRichPrinter::SetFont_HeaderFooter);
  p.Property("Orientation", &TRichPrinter::Orientation, &TRichPrinter::SetOrientation).Default(poPortrait);
  p.Property("Title", &TRichPrinter::Title, &TRichPrinter::SetTitle);
  p.Property("BorderOffset", &TRichPrinter::BorderOffset, &TRichPrinter::SetBorderOffset).Default(2.0);
  // The gutters come from the device, so they are read-only and not streamed.
  p.Property("GutterTop", &TRichPrinter::GutterTop, nullptr).Stored(false);
  p.Property("GutterBottom", &TRichPrinter::GutterBottom, nullptr).Stored(false);
  p.Property("GutterLeft", &TRichPrinter::GutterLeft, nullptr).Stored(false);
  p.Property("GutterRight", &TRichPrinter::GutterRight, nullptr).Stored(false);
  p.Event("OnBeginDoc", &TRichPrinter::OnBeginDoc);
  p.Event("OnEndDoc", &TRichPrinter::OnEndDoc);
  p.Event("OnAbortDoc", &TRichPrinter::OnAbortDoc);
  p.Event("OnNewLine", &TRichPrinter::OnNewLine);
  p.Event("OnNewPage", &TRichPrinter::OnNewPage);
  p.Property("Options_Dialog", &TRichPrinter::Options_Dialog, &TRichPrinter::SetOptions_Dialog)
      .Default(TPageOptions{poMargins});
}

void TRichPrinter::SetPrintDevice(std::unique_ptr<RichPrintDevice> device) {
  fDevice = std::move(device);
  // The header and footer font counts in the printer's pixels, keeping its point size.
  TFont scaled;
  scaled.SetPixelsPerInch(Dpi(LOGPIXELSY));
  scaled.Assign(fHeaderFooterFont.get());
  fHeaderFooterFont->SetPixelsPerInch(scaled.PixelsPerInch());
  fHeaderFooterFont->Assign(&scaled);
  // The title and orientation are reset only on a usable device that is not in a job.
  if (!Usable()) {
    DesignWarning(*this, "There have to be at least one printer installed will printing functioning.");
  } else if (!fDevice->Printing()) {
    fDevice->SetTitle("");
    fDevice->SetOrientation(poPortrait);
  }
  // This passes the rescaled font on to the device canvas and recomputes the line height.
  SetFont_HeaderFooter(fHeaderFooterFont.get());
}

// ---- Printer and resolution -------------------------------------------------------------------------

bool TRichPrinter::Usable() {
  return fDevice != nullptr && fDevice->Usable();
}

bool TRichPrinter::Printing() {
  return Usable() && fDevice->Printing();
}

int TRichPrinter::Dpi(int index) {
  int dpi = Usable() ? fDevice->GetDeviceCaps(index) : 0;
  // A missing device or a non-positive value falls back to 600.
  return dpi > 0 ? dpi : kFallbackDpi;
}

void TRichPrinter::CheckNotPrinting(const char* what) {
  if (Printing()) {
    // Every property writer that goes through this refuses changes during a job, including those
    // called from SetMeasureUnit and ReadPrintSettings.
    throw ELinePrinter(std::string("Unable to change ") + what + " while printing");
  }
}

int TRichPrinter::ToDeviceX(double value) {
  // For example, 25 mm at 600 dpi is 0.98425 in times 600, which is 590.55 and rounds to 591.
  return RoundNearest((fMeasureUnit == muMillimeters ? value * kInchesPerMillimetre : value) *
                      Dpi(LOGPIXELSX));
}

int TRichPrinter::ToDeviceY(double value) {
  return RoundNearest((fMeasureUnit == muMillimeters ? value * kInchesPerMillimetre : value) *
                      Dpi(LOGPIXELSY));
}

double TRichPrinter::FromDeviceX(int pixels) {
  double inches = static_cast<double>(pixels) / Dpi(LOGPIXELSX);
  return fMeasureUnit == muMillimeters ? inches * 25.4 : inches;
}

double TRichPrinter::FromDeviceY(int pixels) {
  double inches = static_cast<double>(pixels) / Dpi(LOGPIXELSY);
  return fMeasureUnit == muMillimeters ? inches * 25.4 : inches;
}

double TRichPrinter::PhysicalWidth() {
  if (Usable()) {
    return FromDeviceX(fDevice->GetDeviceCaps(PHYSICALWIDTH));
  }
  // The fallback sizes give gutters that add up: 210 - 198 - 6 leaves a right gutter of 6 mm, and
  // 297 - 284 - 6 leaves a bottom gutter of 7 mm.
  return fMeasureUnit == muMillimeters ? 210 : 8.5;
}

double TRichPrinter::PhysicalHeight() {
  if (Usable()) {
    return FromDeviceY(fDevice->GetDeviceCaps(PHYSICALHEIGHT));
  }
  return fMeasureUnit == muMillimeters ? 297 : 11;
}

double TRichPrinter::PageWidth() {
  if (Usable()) {
    return FromDeviceX(fDevice->GetDeviceCaps(HORZRES));
  }
  return fMeasureUnit == muMillimeters ? 198 : 8;
}

double TRichPrinter::PageHeight() {
  if (Usable()) {
    return FromDeviceY(fDevice->GetDeviceCaps(VERTRES));
  }
  return fMeasureUnit == muMillimeters ? 284 : 10.5;
}

double TRichPrinter::GutterLeft() {
  if (Usable()) {
    return FromDeviceX(fDevice->GetDeviceCaps(PHYSICALOFFSETX));
  }
  return fMeasureUnit == muMillimeters ? 6 : 0.25;
}

double TRichPrinter::GutterTop() {
  if (Usable()) {
    return FromDeviceY(fDevice->GetDeviceCaps(PHYSICALOFFSETY));
  }
  return fMeasureUnit == muMillimeters ? 6 : 0.25;
}

double TRichPrinter::GutterRight() {
  return PhysicalWidth() - PageWidth() - GutterLeft();
}

double TRichPrinter::GutterBottom() {
  return PhysicalHeight() - PageHeight() - GutterTop();
}

// The offsets are margins measured from the printable area's edge, since the device cannot print
// inside its gutters.
int TRichPrinter::LeftOffset() {
  return ToDeviceX(fMarginLeft - GutterLeft());
}

int TRichPrinter::RightOffset() {
  return ToDeviceX(fMarginRight - GutterRight());
}

int TRichPrinter::TopOffset() {
  return ToDeviceY(fMarginTop - GutterTop());
}

int TRichPrinter::BottomOffset() {
  // The bottom offset is never less than one line, so the last line always fits above it.
  return std::max(ToDeviceY(fMarginBottom - GutterBottom()), fLineHeight);
}

int TRichPrinter::PrintableWidth() {
  // The sum is computed in 64 bits, and a result outside int's range becomes 0.
  const std::int64_t width = std::int64_t{ToDeviceX(PageWidth())} - LeftOffset() - RightOffset();
  return width < std::numeric_limits<int>::min() || width > std::numeric_limits<int>::max()
             ? 0
             : static_cast<int>(width);
}

int TRichPrinter::PrintableHeight() {
  const std::int64_t height = std::int64_t{ToDeviceY(PageHeight())} - TopOffset() - BottomOffset();
  return height < std::numeric_limits<int>::min() || height > std::numeric_limits<int>::max()
             ? 0
             : static_cast<int>(height);
}

// ---- Property writers -------------------------------------------------------------------------------

void TRichPrinter::SetMarginTop(double value) {
  CheckNotPrinting("top margin");
  // std::clamp needs its low bound at or below its high bound, and std::max ensures that. With a
  // 210 mm page and 6 mm gutters, a left margin is held between 6 and 204.
  fMarginTop = std::clamp(value, GutterTop(), std::max(GutterTop(), PhysicalHeight() - GutterBottom()));
}

void TRichPrinter::SetMarginBottom(double value) {
  CheckNotPrinting("bottom margin");
  fMarginBottom = std::clamp(value, GutterBottom(), std::max(GutterBottom(), PhysicalHeight() - GutterTop()));
}

void TRichPrinter::SetMarginLeft(double value) {
  CheckNotPrinting("left margin");
  fMarginLeft = std::clamp(value, GutterLeft(), std::max(GutterLeft(), PhysicalWidth() - GutterRight()));
}

void TRichPrinter::SetMarginRight(double value) {
  CheckNotPrinting("right margin");
  fMarginRight = std::clamp(value, GutterRight(), std::max(GutterRight(), PhysicalWidth() - GutterLeft()));
}

// Re-applying each margin through its setter pulls it back inside the current device's bounds.
void TRichPrinter::ClampMargins() {
  SetMarginLeft(fMarginLeft);
  SetMarginTop(fMarginTop);
  SetMarginBottom(fMarginBottom);
  SetMarginRight(fMarginRight);
}

void TRichPrinter::SetMeasureUnit(TMeasureUnit unit) {
  if (unit != fMeasureUnit) {
    // The margins and border offset are converted before fMeasureUnit changes, and the setters run
    // after it changes, so the gutters they clamp against are in the new unit.
    const double factor = unit == muInches ? kInchesPerMillimetre : 25.4;
    const double top = fMarginTop * factor;
    const double bottom = fMarginBottom * factor;
    const double left = fMarginLeft * factor;
    const double right = fMarginRight * factor;
    fBorderOffset *= factor;
    fMeasureUnit = unit;
    SetMarginTop(top);
    SetMarginBottom(bottom);
    SetMarginLeft(left);
    SetMarginRight(right);
  }
  // Clamping is skipped during a job because the margin setters would throw.
  if (!Printing()) {
    ClampMargins();
  }
}

void TRichPrinter::SetLineSpacing(TLineSpacing spacing) {
  fLineSpacing = spacing;
  RecomputeLineHeight();
}

void TRichPrinter::SetOptions_Dialog(TPageOptions options) {
  if (options.Contains(poDisableMargins) && options.Contains(poMargins)) {
    // poDisableMargins takes precedence over poMargins.
    options.Exclude(poMargins);
  }
  fOptionsDialog = options;
}

TPrinterOrientation TRichPrinter::Orientation() {
  return Usable() ? fDevice->Orientation() : poPortrait;
}

void TRichPrinter::SetOrientation(TPrinterOrientation orientation) {
  CheckNotPrinting("orientation");
  if (!Usable()) {
    DesignWarning(*this,
                  "You must have at least one printer installed to set the Orientation property for "
                  "TRichPrinter.");
    return;
  }
  fDevice->SetOrientation(orientation);
}

std::string TRichPrinter::Title() {
  // This placeholder is returned only when there is no usable device.
  return Usable() ? fDevice->Title() : "<Unknown>";
}

void TRichPrinter::SetTitle(const std::string& title) {
  CheckNotPrinting("title");
  if (!Usable()) {
    DesignWarning(*this,
                  "You must have at least one printer installed to set the Title property for TRichPrinter.");
    return;
  }
  fDevice->SetTitle(title);
}

void TRichPrinter::SetFont_HeaderFooter(TFont* font) {
  // Assigning the font to itself is skipped; the canvas and the line height are still refreshed.
  if (font != fHeaderFooterFont.get()) {
    fHeaderFooterFont->Assign(font);
  }
  if (!Usable()) {
    DesignWarning(*this,
                  "You must have at least one printer installed to set the Font property for TRichPrinter.");
  } else {
    fDevice->Canvas()->Font()->Assign(fHeaderFooterFont.get());
  }
  RecomputeLineHeight();
}

// ---- Line height ------------------------------------------------------------------------------------

void TRichPrinter::RecomputeLineHeight() {
  int base = 10;
  if (Usable()) {
    try {
      // During a job the full line pitch, height plus external leading, comes from the canvas
      // metrics. Outside a job, the height of "M" serves as both line height and ascent.
      if (fInJob) {
        const TEXTMETRIC tm = fDevice->Canvas()->TextMetrics();
        base = tm.tmHeight + tm.tmExternalLeading;
        fLineAscent = tm.tmAscent;
      } else {
        base = fDevice->Canvas()->TextHeight("M");
        fLineAscent = base;
      }
    } catch (const EPrinter&) {
      // no metrics from the printer: lines of a usual height
      base = 10;
    }
  }
  // For a base of 41: half spacing gives 20, one and a half gives 61, double gives 82 and single
  // gives 41.
  switch (fLineSpacing) {
    case lsHalfSpace:
      fLineHeight = base / 2;
      break;
    case lsSingleAndAHalf:
      fLineHeight = base + base / 2;
      break;
    case lsDoubleSpace:
      fLineHeight = base * 2;
      break;
    default:
      fLineHeight = base;
      break;
  }
}

void TRichPrinter::UseJobFont() {
  // This is called after fInJob is set, so the recomputed height uses the in-job metrics.
  fDevice->Canvas()->Font()->Assign(fJobFont.get());
  RecomputeLineHeight();
}

// ---- Print settings ---------------------------------------------------------------------------------

void TRichPrinter::ReadPrintSettings() {
  TRegistry registry;
  registry.OpenKey(kSettingsKey, true);
  // Without stored settings, the current margins are only re-clamped, and millimetres, portrait
  // and rich text are set.
  if (!registry.KeyExists(kMarginsKey)) {
    ClampMargins();
    SetMeasureUnit(muMillimeters);
    SetOrientation(poPortrait);
    fPlainText = false;
    return;
  }
  registry.OpenKey(kMarginsKey, false);
  // A stored margin that is not finite ends the read with a registry error.
  auto margin = [&registry](const char* name) {
    double value = registry.ReadFloat(name);
    if (!std::isfinite(value)) {
      throw ERegistryException(std::string("Invalid data type for '") + name + "'");
    }
    return value;
  };
  // The margins are applied in the unit in force before the stored unit is set; SetMeasureUnit
  // then converts them if the unit changes.
  SetMarginLeft(margin("MarginLeft"));
  SetMarginTop(margin("MarginTop"));
  SetMarginBottom(margin("MarginBottom"));
  SetMarginRight(margin("MarginRight"));
  // A missing code counts as when there are no settings (millimetres, portrait, rich).
  auto code = [&registry](const char* name, int missing) {
    if (!registry.ValueExists(name)) {
      return missing;
    }
    int value = 0;
    if (!ParseCode(registry.ReadString(name), value)) {
      throw ERegistryException(std::string("Invalid data type for '") + name + "'");
    }
    return value;
  };
  const int measurement = code("CodeMeasurement", 1);
  const int direction = code("CodeDirection", 1);
  const int plain = code("CodePlainText", 0);
  // Only the code 1 selects millimetres or portrait, so "0x2" or any other number selects inches
  // or landscape. Only 1 selects plain text.
  SetMeasureUnit(measurement == 1 ? muMillimeters : muInches);
  SetOrientation(direction == 1 ? poPortrait : poLandscape);
  fPlainText = plain == 1;
}

// ---- Progress ---------------------------------------------------------------------------------------

void TRichPrinter::UpdateProgress(const std::string& status) {
  // The dialog is closed whenever progress is hidden or no job is running, so it cannot outlive
  // the job.
  if (!fShowProgress || !Printing()) {
    CloseProgress();
    return;
  }
  if (fProgress == nullptr) {
    // The dialog is created on first use and owned by Application; FreeNotification lets
    // Notification clear the pointer if the dialog is destroyed elsewhere.
    fProgress = new TRichPrntProgDlg(Application);
    fProgress->FreeNotification(this);
  }
  fProgress->Show();
  // An empty status keeps the previous caption, while the title and page number are refreshed on
  // every call.
  if (!status.empty()) {
    fProgress->lblStatus->SetCaption(status);
  }
  fProgress->lblTitle->SetCaption(Title());
  fProgress->lblPageNumber->SetCaption(std::to_string(fCurrentPage));
  fProgress->Repaint();
}

void TRichPrinter::CloseProgress() {
  if (fProgress != nullptr) {
    // The field is cleared and the notification removed before Free, so Notification has nothing
    // left to react to.
    TRichPrntProgDlg* progress = fProgress;
    fProgress = nullptr;
    progress->RemoveFreeNotification(this);
    progress->Free();
  }
}

// ---- The job ----------------------------------------------------------------------------------------

void TRichPrinter::BeginJob() {
  // The settings are read before BeginDoc because the setters they call throw while printing.
  ReadPrintSettings();
  if (OnBeginDoc) {
    OnBeginDoc(this);
  }
  fJobFont = std::make_unique<TFont>();
  // As in SetPrintDevice, the resolution is set before Assign so the job font keeps the same point
  // size.
  fJobFont->SetPixelsPerInch(fHeaderFooterFont->PixelsPerInch());
  fJobFont->Assign(fHeaderFooterFont.get());
  try {
    fDevice->BeginDoc();
    // fInJob must be set before UseJobFont so the line height comes from the in-job text metrics.
    fInJob = true;
    UseJobFont();
  } catch (const EInOutError& e) {
    throw ELinePrinter(e.Message());
  } catch (const EPrinter&) {
    throw ELinePrinter("Not be able to start the printing.");
  }
  // This comes after BeginDoc, because UpdateProgress closes the dialog when the device is not
  // printing.
  UpdateProgress("Preparing to Print");
  fLineCount = 0;
  fCurrentPage = fFirstPage;
  StartPage();
}

void TRichPrinter::EndJob() {
  // The final status is shown before EndDoc, while Printing() still holds.
  UpdateProgress("Finished Printing");
  std::exception_ptr failure;
  try {
    fDevice->EndDoc();
  } catch (const EInOutError&) {
    failure = std::make_exception_ptr(ELinePrinter("Not be able to print to a file."));
  } catch (const EPrinter&) {
    failure = std::make_exception_ptr(ELinePrinter("Not be able to end the printing."));
  }
  // The job state, the dialog and OnEndDoc are handled even when EndDoc failed; the saved error is
  // rethrown only afterwards.
  fInJob = false;
  CloseProgress();
  if (OnEndDoc) {
    OnEndDoc(this);
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

void TRichPrinter::NewPage() {
  try {
    fDevice->NewPage();
  } catch (const EInOutError&) {
    throw ELinePrinter("Not be able to print a new page.");
  } catch (const EPrinter&) {
    throw ELinePrinter("Not be able to print a new page.");
  }
  // The page counter advances only after the device accepted the new page.
  ++fCurrentPage;
  StartPage();
}

void TRichPrinter::NewLine() {
  fCursorX = 0;
  fCursorY += fLineHeight;
  ++fLineCount;
  // The break comes when another line would not fit. With a line height of 50 and a printable
  // height of 1000, reaching y 950 starts a new page.
  if (fCursorY + fLineHeight >= PrintableHeight()) {
    NewPage();
  }
  // OnNewLine fires after any page break, so a handler sees the new page's state.
  if (OnNewLine) {
    OnNewLine(this);
  }
}

void TRichPrinter::Fail(const std::exception_ptr& error) {
  // Abort is tried only while the device is still printing. The job state is then reset, and the
  // original error is rethrown unchanged.
  if (fDevice->Printing()) {
    try {
      fDevice->Abort();
    } catch (const EPrinter&) {
      // The document is gone either way.
    }
  }
  fInJob = false;
  CloseProgress();
  std::rethrow_exception(error);
}
