// What the runner window asks of the desktop: modal message and input boxes and minimising. The headless
// desktop answers without a display: a message box writes its text to standard error and answers OK; an
// input box reads one line from standard input when that is a terminal and is cancelled otherwise.
#pragma once

#include <cstdio>
#include <string>

class RunnerDesktop {
 public:
  virtual ~RunnerDesktop() = default;
  // A modal information box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A modal input box; false when it was cancelled (value is then unchanged).
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  virtual void Minimize() {}
  virtual void Restore() {}
};

class HeadlessDesktop : public RunnerDesktop {
 public:
  // The streams default to the process's standard input and error; terminal tells whether input is one.
  HeadlessDesktop();
  HeadlessDesktop(std::FILE* input, std::FILE* errors, bool inputIsTerminal);

  void ShowMessage(const std::string& text) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;

 private:
  std::FILE* fInput;
  std::FILE* fErrors;
  bool fInputIsTerminal;
};

// Longest answer an input box takes; the rest of a longer line is read and dropped.
inline constexpr std::size_t kMaxInputLength = 4096;
