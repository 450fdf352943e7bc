// TFileListBox: the files of a folder that match a mask, sorted by name, with a file glyph before each.
#pragma once

#include <string>

#include "framework/stdctrls/StdCtrls.h"

// Lists the regular files (not folders, not hidden "." files) of Directory whose names match Mask (one or
// more masks separated by ";", matched without regard to case), sorted by name. A missing folder lists
// nothing. The folder is read when Directory or Mask is set, by Update, and when the list is first shown.
// OnChange fires when the user changes the selection and when FileName is written.
class TFileListBox : public TCustomListBox {
  OSTWICK_CLASS(TFileListBox, TCustomListBox)

 public:
  explicit TFileListBox(TComponent* owner);
  static void Publish(Publisher<TFileListBox>& p);

  const std::string& Directory() const { return fDirectory; }
  void SetDirectory(const std::string& directory);
  const std::string& Mask() const { return fMask; }
  void SetMask(const std::string& mask);
  // Drives do not exist here: the value is kept and has no effect.
  char Drive() const { return fDrive; }
  void SetDrive(char drive) { fDrive = drive; }
  // The folder and the selected name, or "" when nothing is selected. Writing selects the file when the
  // path names a file of the listed folder (a bare name counts as one), else selects nothing; either way
  // OnChange follows.
  std::string FileName() const;
  void SetFileName(const std::string& fileName);
  bool ShowGlyphs() const { return fShowGlyphs; }
  void SetShowGlyphs(bool show);
  // Reads the folder again (the selection is cleared), then paints what is pending.
  void Update() override;
  // Paints at once without reading the folder again.
  void Repaint() override;

  TNotifyEvent OnChange;
  void Click() override;

 protected:
  void DrawItem(int index, RECT rect, TOwnerDrawState state) override;
  virtual void Change();
  void Loaded() override;
  void CreateHandle() override;

 private:
  void ReadFileNames();
  std::string fDirectory;
  std::string fMask = "*.*";
  char fDrive = 'C';
  bool fShowGlyphs = false;
  int fLastIndex = -1;
  bool fRead = false;  // the folder has been read (it is read when first shown, if not before)
};
