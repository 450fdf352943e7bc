// The runner's line rewriter and argument parsers on arbitrary lines: variables (character and numeric),
// ALLPARAMS-style markers, case, date, text and date-time functions, keyword recognition, the argument
// parsers and condition evaluation. Failures must be the system's exceptions, never faults.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <cstdlib>

#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "framework/stdctrls/StdCtrls.h"
#include "runner/Conditions.h"
#include "runner/LineRewriter.h"
#include "runner/ScriptVantorelF.h"
#include "runner/VariableStore.h"
#include "script/Keywords.h"
#include "script/ScriptArguments.h"

namespace {

class SilentDesktop : public RunnerDesktop {
 public:
  void ShowMessage(const std::string&) override {}
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
};

struct Runner {
  Runner() {
    FormatSettings = TFormatSettings::Invariant();
    setenv("VANTOREL_DISPLAY", "headless", 1);
    RegisterStdControls();
    Application->Initialize();
    window = std::make_unique<TScriptVantorel>(
        nullptr, TScriptVantorel::Setup{{"/nowhere/ostwick", "/nowhere/script.ftp", "a%%Param1%%"},
                                        "/nowhere/",
                                        [] { return EncodeDateTime(2024, 6, 5, 14, 7, 9, 0); },
                                        &desktop});
    window->FormCreate(nullptr);
    window->Run().Variables().SetCharVariable("Name", "World");
    window->Run().Variables().SetCharVariable("Marker", "%%Name%%");
    TStringList script;
    script.Add("NUMVARIABLE n");
    script.Add("LET n = 1.5");
    window->Run().ExecuteScriptLines(script);
  }
  SilentDesktop desktop;
  std::unique_ptr<TScriptVantorel> window;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Runner runner;
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::string first;
  std::string second;
  GetTwoArguments(line, first, second);
  (void)GetOneArgument(line);
  (void)UnquoteValue(line);
  try {
    const std::string rewritten = runner.window->Run().Rewriter().RewriteLine(Trim(line));
    std::size_t keywordLength = 0;
    const CommandCode code = RecognizeCommand(rewritten, keywordLength);
    if (keywordLength > rewritten.size()) {
      __builtin_trap();
    }
    if (code == kCmdIf) {
      (void)runner.window->Run().IfConditions().EvaluateCondition(rewritten.substr(keywordLength));
    }
  } catch (const Exception&) {
    // Conversion errors, type mismatches and endless expansions end a walk with "Error: ".
  }
  runner.window->Log().Flush();
  runner.window->Memo2->Lines()->Clear();
  return 0;
}
