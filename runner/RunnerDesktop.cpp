#include "runner/RunnerDesktop.h"

#include <unistd.h>

#include "framework/controls/Forms.h"
#include "framework/stdctrls/Dialogs.h"

void FormDesktop::ShowMessage(const std::string& text) {
  ::ShowMessage(text);
}

bool FormDesktop::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  return ::InputQuery(caption, prompt, value);
}

void FormDesktop::Minimize() {
  Application->Minimize();
}

void FormDesktop::Restore() {
  Application->Restore();
}

HeadlessDesktop::HeadlessDesktop() : HeadlessDesktop(stdin, stderr, isatty(STDIN_FILENO) == 1) {}

HeadlessDesktop::HeadlessDesktop(std::FILE* input, std::FILE* errors, bool inputIsTerminal)
    : fInput(input), fErrors(errors), fInputIsTerminal(inputIsTerminal) {}

void HeadlessDesktop::ShowMessage(const std::string& text) {
  std::fprintf(fErrors, "%s\n", text.c_str());
  std::fflush(fErrors);
}

bool HeadlessDesktop::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  if (!fInputIsTerminal) {
    return false;
  }
  std::fprintf(fErrors, "%s %s ", caption.c_str(), prompt.c_str());
  std::fflush(fErrors);
  std::string line;
  int c = 0;
  while ((c = std::fgetc(fInput)) != EOF && c != '\n') {
    if (line.size() < kMaxInputLength) {
      line += static_cast<char>(c);
    }
  }
  if (c == EOF && line.empty()) {
    return false;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  value = line;
  return true;
}
