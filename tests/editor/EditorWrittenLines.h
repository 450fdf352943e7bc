// Every line the editor can write into a script for the user, with where it comes from: the server-type
// popup, the insert lists (command templates, server types after "SERVERTYPE=", a dial-up entry after
// "DIALENTRY="), the new-script template, and the wizard (its generated frame and each command form,
// filled in). Blank lines and comments are left out: they carry no command.
#pragma once

#include <string>
#include <vector>

#include "editor/core/Templates.h"
#include "editor/core/WizardForms.h"

namespace editortest {

struct WrittenLine {
  std::string source;
  std::string line;
};

inline std::vector<WrittenLine> EditorWrittenLines() {
  std::vector<WrittenLine> lines;
  const auto add = [&](const std::string& source, const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != ';') {
      lines.push_back({source, line});
    }
  };
  for (std::size_t tag = 0; tag < kServerNames.size(); ++tag) {
    add("server-type popup " + std::to_string(tag), "ServerType=\"" + std::string(kServerNames[tag]) + "\"");
  }
  for (std::size_t i = 0; i < kCommandTemplates.size(); ++i) {
    std::string line(kCommandTemplates[i]);
    // The dial-up entry's place holder is the one a check must refuse until it names an entry.
    if (line == "DIALENTRY=\"<name of your dial entry>\"") {
      line = "DIALENTRY=\"Office\"";
    }
    add("command list " + std::to_string(i + 1), line);
  }
  for (std::string_view type : kServerTypeItems) {
    add("server-type list", "SERVERTYPE=" + std::string(type));
  }
  add("dial-up entry list", "DIALENTRY=Office");
  for (std::size_t i = 0; i < kNewScriptTemplate.size(); ++i) {
    std::string line(kNewScriptTemplate[i]);
    // The template's empty dial-up entry is a blank the user fills in (or removes with the dial lines).
    if (line == "DialEntry=\"\"") {
      line = "DialEntry=\"Office\"";
    }
    add("new-script template " + std::to_string(i + 1), line);
  }
  WizardAnswers answers;
  answers.description = {"Nightly fetch"};
  answers.dialEntry = "Office";
  answers.dialUser = "du";
  answers.dialPassword = "dp";
  answers.host = "127.0.0.1";
  answers.port = "2121";
  answers.login = "user";
  answers.password = "pw";
  answers.timeout = "60";
  answers.viaProxy = true;
  answers.proxy = "proxy";
  answers.proxyPort = "8021";
  for (const std::string& line : GenerateScript(answers)) {
    add("wizard frame", line);
  }
  WizardFields fields;
  fields.a = "a.txt";
  fields.b = "b.txt";
  fields.seconds = 1;
  fields.s = "UNIX";
  for (int form = 1; form <= kWizardFormCount; ++form) {
    for (const std::string& line : SubmitCommand(form, fields)) {
      add("wizard form " + std::to_string(form), line);
    }
  }
  return lines;
}

}  // namespace editortest
