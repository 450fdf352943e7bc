/*
 * Adapts the program's printer object, Printer(), to the RichPrintDevice interface: each method
 * forwards to the member of the same name, so TRichPrinter measures, draws and runs documents
 * through one interface. MakeProgramPrintDevice returns a new adapter each time it is called.
 */
#include "components/extras/RichPrintDevice.h"

namespace {

class ProgramPrintDevice : public RichPrintDevice {
 public:
  // A PrinterIndex below zero counts as no usable printer.
  bool Usable() override { return Printer()->PrinterIndex() >= 0; }
  int GetDeviceCaps(int index) override { return Printer()->GetDeviceCaps(index); }
  TCanvas* Canvas() override { return Printer()->Canvas(); }
  std::string Title() override { return Printer()->Title(); }
  void SetTitle(const std::string& title) override { Printer()->SetTitle(title); }
  TPrinterOrientation Orientation() override { return Printer()->Orientation(); }
  void SetOrientation(TPrinterOrientation orientation) override { Printer()->SetOrientation(orientation); }
  void BeginDoc() override { Printer()->BeginDoc(); }
  void NewPage() override { Printer()->NewPage(); }
  void EndDoc() override { Printer()->EndDoc(); }
  void Abort() override { Printer()->Abort(); }
  bool Printing() override { return Printer()->Printing(); }
};

}  // namespace

std::unique_ptr<RichPrintDevice> MakeProgramPrintDevice() {
  return std::make_unique<ProgramPrintDevice>();
}
