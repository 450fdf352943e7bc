// Stored settings of the form decorator on arbitrary text: placement strings applied to a form and font
// strings applied to a font, taken or ignored, never raising.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "components/fills/flxform.h"
#include "platform/display/Displays.h"

// Fontconfig keeps allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

namespace {

TFlxForm* Decorator() {
  static TFlxForm* decorator = [] {
    setenv("VANTOREL_DISPLAY", "headless", 1);
    plat::InitHeadlessDisplay();
    Application->Initialize();
    auto* form = new TForm(Application);
    form->SetBounds(10, 10, 300, 200);
    auto* d = new TFlxForm(form);
    d->SetIniSaveOptions(TFlxFormIniSaveOptions{soPos, soSize, soState});
    d->Loaded();
    return d;
  }();
  return decorator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  TFont font;
  StringToFont(text, font);
  Decorator()->RestorePlacement(text);
  return 0;
}
