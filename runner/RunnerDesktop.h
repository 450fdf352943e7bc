// What the runner window asks of the desktop: modal message and input boxes and minimising. The window of
// the program uses FormDesktop, the framework's dialogs and the application; tests give their own. The
// headless desktop answers without any display: a message box writes its text to standard error and
// answers OK; an input box reads one line from standard input when that is a terminal and is cancelled
// otherwise (the framework's dialogs do the same on the headless backend).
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
  // Closes the boxes that are open as their close box would (a message box with OK, an input box with
  // Cancel), so that a run cancelled by a signal does not wait for a person.
  virtual void CloseBoxes() {}
};

// The framework's message and input dialogs (modal windows with a display; on the headless backend the
// text goes to standard error and input comes from a terminal) and the application's Minimize/Restore.
class FormDesktop : public RunnerDesktop {
 public:
  void ShowMessage(const std::string& text) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  void Minimize() override;
  void Restore() override;
  void CloseBoxes() override;

 private:
  int fOpenBoxes = 0;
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
