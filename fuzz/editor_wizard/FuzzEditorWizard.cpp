// The editor's own files and texts: Wizard.ini, where the first start notes that the script type is
// registered, and the wizard's templates, which its command forms and its script generator fill with what
// was typed. Whatever Wizard.ini holds and whatever is typed (one line per field, as the wizard's edits
// hold it):
// - after the first start the registration is noted and read back (a second start registers nothing), and
//   every other line of Wizard.ini is still there in its order;
// - a command form gives its comment and one line, which the runner reads as the form's own command
//   whatever the values (a value never turns it into another command or a second line), and whose values
//   it reads back as typed when they hold no double quote, no "%%", no control byte and no blank at
//   either end;
// - the generated script is one line per element, its settings lines the settings they name.
//
// Input: pieces, each a length byte and that many bytes: Wizard.ini, then the wizard's answers (host, port,
// login, password, timeout, proxy, proxy port, dial entry, dial user, dial password, a description line),
// then command forms, each a piece whose first byte picks the form and three pieces: A, B and the server
// type.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/ScriptingEditorCore.h"
#include "editor/core/WizardForms.h"
#include "framework/rtl/IniFiles.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/KeyFileLines.h"
#include "script/Keywords.h"
#include "script/ScriptArguments.h"
#include "tests/editor/EditorFakes.h"
#include "tests/support/TempDir.h"

namespace {

using fuzzsupport::Check;

// A field as the wizard's one-line edits hold it: no line break.
std::string OneLine(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

bool OneLineEach(const std::vector<std::string>& lines) {
  return std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find_first_of("\r\n") != std::string::npos;
  });
}

void CheckFirstStart(const testsupport::TempDir& dir, const std::string& ini) {
  const std::string program = dir.File("program/");
  const std::string path = dir.Write("program/Wizard.ini", ini);
  editortest::FakeWorkbench bench;
  editortest::FakeUi ui(dir.File("program/Scripts"));
  editortest::FakeLauncher launcher;
  editortest::FakeShell shell;
  {
    ScriptingEditorCore core(bench, ui, launcher, shell, program);
    core.RegisterOnFirstRun();
  }
  Check(shell.registrations.size() <= 1);
  Check(TIniFile(path).ReadBool("Registry", "Done FTP", false));
  Check(
      fuzzsupport::KeepsOtherLines(ini, testsupport::ReadFile(path), "Done FTP", fuzzsupport::LineEnds::Any));
  editortest::FakeShell again;
  ScriptingEditorCore second(bench, ui, launcher, again, program);
  second.RegisterOnFirstRun();
  Check(again.registrations.empty());
}

CommandCode CodeOf(const std::string& line, std::string& argument) {
  std::size_t length = 0;
  const CommandCode code = RecognizeCommand(line, length);
  argument = line.substr(std::min(length, line.size()));
  return code;
}

void CheckForm(int form, const WizardFields& fields) {
  const std::vector<std::string> lines = SubmitCommand(form, fields);
  if (lines.empty()) {
    return;
  }
  Check(lines.size() == 2 && OneLineEach(lines) && lines[0].rfind("; ", 0) == 0);
  // The same form with plain values: the command the runner sees may not depend on the values.
  const std::vector<std::string> plain = SubmitCommand(form, {"a", "b", 1, "UNIX"});
  std::string argument;
  std::string plainArgument;
  Check(CodeOf(lines[1], argument) == CodeOf(plain[1], plainArgument));
  // A form of two file names gives them back as typed (a quoted one without its quotes).
  const std::string pattern(kWizardForms[static_cast<std::size_t>(form - 1)].pattern);
  const bool twoNames =
      pattern.find("\"<A") != std::string::npos && pattern.find("\"<B") != std::string::npos;
  const auto plainValue = [](const std::string& v) {
    return v.find('"') == std::string::npos && v.find("%%") == std::string::npos &&
           fuzzsupport::TrimBlanks(v) == v &&
           std::none_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
  };
  if (twoNames && plainValue(fields.a) && plainValue(fields.b) && !fields.a.empty() && !fields.b.empty()) {
    std::string first;
    std::string second;
    GetTwoFileNames(argument, first, second);
    Check(first == fields.a && second == fields.b);
  }
}

void CheckScript(const WizardAnswers& answers) {
  const std::vector<std::string> script = GenerateScript(answers);
  Check(OneLineEach(script));
  for (const std::string& line : script) {
    const std::size_t eq = line.find("=\"");
    if (line.rfind(";", 0) == 0 || eq == std::string::npos) {
      continue;
    }
    // "Key=\"value\"": the setting the key names, whatever the value.
    std::string argument;
    std::string plainArgument;
    Check(CodeOf(line, argument) == CodeOf(line.substr(0, eq) + "=\"x\"", plainArgument));
  }
}

struct Room {
  testsupport::TempDir dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Room room;
  std::vector<std::string> pieces = fuzzsupport::Pieces(data, size);
  pieces.resize(std::max<std::size_t>(pieces.size(), 12));
  CheckFirstStart(room.dir, pieces[0]);
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    pieces[k] = OneLine(pieces[k]);
  }
  WizardAnswers answers;
  answers.host = pieces[1];
  answers.port = pieces[2];
  answers.login = pieces[3];
  answers.password = pieces[4];
  answers.timeout = pieces[5];
  answers.proxy = pieces[6];
  answers.proxyPort = pieces[7];
  answers.viaProxy = !answers.proxy.empty();
  answers.dialEntry = pieces[8];
  answers.dialUser = pieces[9];
  answers.dialPassword = pieces[10];
  answers.doNotDial = answers.dialEntry.empty();
  answers.description = {pieces[11]};
  for (std::size_t k = 12; k < pieces.size(); k += 4) {
    const int form = pieces[k].empty() ? 1 : 1 + static_cast<unsigned char>(pieces[k][0]) % kWizardFormCount;
    const auto at = [&](std::size_t n) { return n < pieces.size() ? pieces[n] : std::string(); };
    const WizardFields fields{at(k + 1), at(k + 2), static_cast<double>(pieces[k].size()), at(k + 3)};
    CheckForm(form, fields);
    const std::vector<std::string> lines = SubmitCommand(form, fields);
    answers.commands.insert(answers.commands.end(), lines.begin(), lines.end());
  }
  CheckScript(answers);
  return 0;
}
