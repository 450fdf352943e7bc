// What TRichPrinter prints on: the program's printer (TPrinter), or in tests a device of any resolution
// and paper that records what is drawn. The interface follows the printer object: a canvas in device
// units from the printable area's top-left corner, the device capabilities, and the document steps.
#pragma once

#include <memory>
#include <string>

#include "framework/controls/Printers.h"

class RichPrintDevice {
 public:
  virtual ~RichPrintDevice() = default;

  // Whether a printer is there to print on; without one the component falls back to fixed sizes.
  virtual bool Usable() = 0;
  // LOGPIXELSX, LOGPIXELSY, HORZRES, VERTRES, PHYSICALWIDTH, PHYSICALHEIGHT, PHYSICALOFFSETX,
  // PHYSICALOFFSETY.
  virtual int GetDeviceCaps(int index) = 0;
  int PageWidth() { return GetDeviceCaps(HORZRES); }
  int PageHeight() { return GetDeviceCaps(VERTRES); }
  virtual TCanvas* Canvas() = 0;

  virtual std::string Title() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual TPrinterOrientation Orientation() = 0;
  virtual void SetOrientation(TPrinterOrientation orientation) = 0;

  // The document; failures raise EPrinter, or EInOutError for the document's file.
  virtual void BeginDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  virtual void Abort() = 0;
  virtual bool Printing() = 0;
};

// The program's printer (Printer()), usable while it has a destination.
std::unique_ptr<RichPrintDevice> MakeProgramPrintDevice();
