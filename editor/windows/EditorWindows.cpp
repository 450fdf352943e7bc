/*
 * Registers the small windows' component classes and works out the program folder they read files
 * from.
 */
#include "editor/windows/EditorWindows.h"

#include "components/extras/ExtrasRegister.h"
#include "components/fills/flxctrlA.h"
#include "components/fills/flxextcS.h"
#include "components/fills/flxform.h"
#include "components/tools/ToolsRegister.h"
#include "framework/rtl/SysUtils.h"
#include "framework/rtl/System.h"
#include "framework/stdctrls/Animate.h"
#include "framework/stdctrls/StdCtrls.h"

void RegisterEditorWindowComponents() {
  // The lambda initialises a function-local static, so the registrations run only on the first
  // call; C++ runs that initialisation once, even across threads.
  static const bool registered = [] {
    RegisterStdControls();
    RegisterAnimate();
    RegisterToolComponents();
    RegisterExtrasComponents();
    RegisterClass<TFlxFill>();
    RegisterClass<TFlxLabelFill>();
    RegisterClass<TFlxNImage>();
    RegisterClass<TFlxForm>();
    return true;
  }();
  (void)registered;
}

std::string EditorProgramFolder(const std::string& folder) {
  return IncludeTrailingPathDelimiter(folder.empty() ? ExtractFilePath(ParamStr(0)) : folder);
}
