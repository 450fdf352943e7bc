// Registers the tool library's classes for form resources.
#include "components/tools/ToolsRegister.h"

#include "components/tools/FormStorage.h"
#include "components/tools/ToolEdit.h"
#include "components/tools/UXCtrls.h"
#include "components/tools/UXSpin.h"
#include "components/tools/UxGrdCpt.h"
#include "components/tools/UxHook.h"
#include "components/tools/UxLabel.h"
#include "framework/stdctrls/StdCtrls.h"

// Registers the standard controls and menus first, then each tool class. Form resources that name
// any of these classes can be loaded only after this has run.
void RegisterToolComponents() {
  RegisterStdControls();
  RegisterMenus();
  RegisterClass<TUxWindowHook>();
  RegisterClass<TFormPlacement>();
  RegisterClass<TFormStorage>();
  RegisterClass<TUxLabel>();
  RegisterClass<TUxSpeedButton>();
  RegisterClass<TUxGradientCaption>();
  // Only the two concrete edits are registered; their bases TCustomComboEdit and TFileDirEdit are
  // not named here.
  RegisterClass<TFilenameEdit>();
  RegisterClass<TDirectoryEdit>();
  RegisterClass<TUxSpinEdit>();
  RegisterClass<TUxSpinButton>();
}
