// TFileCopy: copies one file to another in blocks of 16384 bytes, asks before overwriting, reports each
// failure in a message box of its own and sends its owner form progress messages.
//
// The copy goes into a temporary file in the target's folder that takes the source's permission bits and
// is renamed over the target at the end, so a failed copy leaves an existing target as it was and a
// copied program stays executable. The same file under another name (a relative path, a symbolic or
// hard link) is recognised by device and inode and refused like the same name. A write that stores
// fewer bytes than were read is a write error.
//
// Progress: message kFileCopyProgress sent to the owner form's window with the read progress in wParam
// and the write progress in lParam, whole percentages of the source's size (never above 100), after each
// read and each write of a block; 100 and 100 end a successful copy (the only message for an empty
// source).
#pragma once

#include <string>

#include "framework/controls/Forms.h"

inline constexpr UINT kFileCopyProgress = 0x2261;

class TFileCopy : public TComponent {
  OSTWICK_CLASS(TFileCopy, TComponent)

 public:
  static constexpr int kBlockSize = 16384;

  explicit TFileCopy(TComponent* owner);
  static void Publish(Publisher<TFileCopy>& p);

  const std::string& SourceFile() const { return fSourceFile; }
  void SetSourceFile(const std::string& value);
  const std::string& TargetFile() const { return fTargetFile; }
  void SetTargetFile(const std::string& value);
  // Kept with the component; the overwrite question is asked whatever its value.
  bool ShowOverwrite() const { return fShowOverwrite; }
  void SetShowOverwrite(bool value);

  // Copies SourceFile to TargetFile, showing a message when it cannot.
  void Execute();
  // True when the copy ran to its end.
  bool CopyFile(const std::string& source, const std::string& target);

 private:
  class Job;
  // A message box with the arrow cursor, followed by a repaint request to the owner form; `beep` first.
  int Show(const std::string& text, bool question);
  void Progress(int readPercent, int writePercent);
  TCustomForm* OwnerForm() const;

  std::string fSourceFile;
  std::string fTargetFile;
  bool fShowOverwrite = true;
};
