// Registers the classes of this library for form resources.
#include "components/extras/ExtrasRegister.h"

#include "components/extras/ALed.h"
#include "components/extras/Filecopy.h"
#include "components/extras/LkLabel.h"
#include "components/extras/RichPrint.h"
#include "components/extras/ShellLnk.h"
#include "components/extras/TRECode.h"
#include "components/extras/Wordcap.h"
#include "components/extras/frstatus.h"
#include "framework/stdctrls/StdCtrls.h"

// Registers the standard controls first and then each class of this library, so form resources
// that name them can be read.
void RegisterExtrasComponents() {
  RegisterStdControls();
  RegisterClass<TSRichEdit>();
  RegisterClass<TFriendlyStatusBar>();
  RegisterClass<TALed>();
  RegisterClass<TLkLabel>();
  RegisterClass<TBandCaption>();
  RegisterClass<TPBShellLink>();
  RegisterClass<TFileCopy>();
  RegisterClass<TRichPrinter>();
}
