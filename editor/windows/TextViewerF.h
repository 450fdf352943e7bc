// The editor's own read-only viewer of a text file (the run log, the command help), used when the desktop
// has no viewer to hand the file to. The window shows the file's bytes as they are, in a read-only memo
// with the file's path in its caption, and closes with its Close button or Escape. It opens wide enough
// for the file's widest line, up to the screen's width (wider lines scroll sideways). It is not modal: the
// editor goes on working while it is open, and the window frees itself when closed.
#pragma once

#include <cstddef>
#include <string>

#include "framework/controls/Forms.h"
#include "framework/stdctrls/ExtCtrls.h"
#include "framework/stdctrls/StdCtrls.h"

extern const char kTextViewerForm[];

// The most of a file the viewer reads; a longer file shows its first part.
inline constexpr std::size_t kTextViewerMaxBytes = std::size_t{16} << 20;

class TTextViewer : public TForm {
  OSTWICK_CLASS(TTextViewer, TForm)

 public:
  explicit TTextViewer(TComponent* owner);
  static void Publish(Publisher<TTextViewer>& p);

  TMemo* Memo1 = nullptr;
  TPanel* Panel1 = nullptr;
  TButton* Button1 = nullptr;

  // Reads the file into the memo and names it in the caption; false (the memo emptied) when it cannot be
  // read.
  bool LoadFile(const std::string& path);
  // Widens the window for a line of that many characters (see above).
  void FitWidth(std::size_t columns);

  void FormClose(TObject* sender, TCloseAction& action);
  // Escape closes the viewer wherever the focus is.
  void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
  void Button1Click(TObject* sender);
};

// Opens a viewer of the file, owned by `owner`, and shows it; null when the file cannot be read.
TTextViewer* ShowTextViewer(TComponent* owner, const std::string& path);
