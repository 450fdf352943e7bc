// TPBShellLink: reads and writes shortcut files, which are desktop entries here, and can place a
// shortcut's file name in one of the user's special folders.
//
// A shortcut is written as a desktop entry of type Application: Name is the file's stem, Comment the
// description, Exec the target and the arguments (split by the Windows quoting rules, each quoted by the
// desktop-entry rules) followed by "%F", Path the working folder, Icon application-x-executable, and the
// show command and hot-key word as X-ShellLink-ShowCommand and X-ShellLink-HotKey. Entries written in the
// Send-To folder also accept any file (MimeType application/octet-stream) and stay out of menus
// (NoDisplay), so that file managers offer them for files. Reading takes the same keys back; a file that
// is no desktop entry is a read error.
//
// Failures raise EPBShellLink with the message of the language last chosen through LangType by any
// instance (creating an instance chooses French again). No string is cut to a length limit.
#pragma once

#include <cstdint>
#include <string>

#include "framework/controls/Forms.h"
#include "framework/controls/Menus.h"

OSTWICK_ENUM(TShellFolder, sfNone, sfDesktop, sfFavorites, sfFonts, sfPersonal, sfPrograms, sfRecent,
             sfSendTo, sfSendToFtp, sfStartMenu, sfStartup, sfTemplates)
OSTWICK_ENUM(TLangType, ltFrench, ltEnglish)

OSTWICK_EXCEPTION_CLASS(EPBShellLink, Exception);

class TPBShellLink : public TComponent {
  OSTWICK_CLASS(TPBShellLink, TComponent)

 public:
  explicit TPBShellLink(TComponent* owner);
  static void Publish(Publisher<TPBShellLink>& p);

  const std::string& FileName() const { return fFileName; }
  // Re-bases the name into ShellFolder (sfSendToFtp: its "Skyloft" subfolder, created when missing),
  // replaces a trailing ".lnk" by ".desktop" or adds ".desktop", and gives "" for a name without stem.
  void SetFileName(const std::string& value);
  TShellFolder ShellFolder() const { return fShellFolder; }
  // Re-bases the current FileName into the folder (without its "Skyloft" subfolder).
  void SetShellFolder(TShellFolder folder);
  const std::string& Description() const { return fDescription; }
  void SetDescription(const std::string& value) { fDescription = value; }
  const std::string& Target() const { return fTarget; }
  void SetTarget(const std::string& value) { fTarget = value; }
  const std::string& WorkingDir() const { return fWorkingDir; }
  void SetWorkingDir(const std::string& value) { fWorkingDir = value; }
  const std::string& Arguments() const { return fArguments; }
  void SetArguments(const std::string& value) { fArguments = value; }
  // Stored as the show command 1 (normal), 7 (minimised, not activated) or 3 (maximised).
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  // Stored as the hot-key word: the key in the low byte, Shift 1, Ctrl 2 and Alt 4 in the high byte.
  TShortCut HotKey() const;
  void SetHotKey(TShortCut shortCut);
  TLangType LangType() const { return fLangType; }
  // Chooses the language of every instance's messages.
  void SetLangType(TLangType lang);

  int ShowCommand() const { return fShowCommand; }
  std::uint16_t HotKeyWord() const { return fHotKey; }

  void SaveToFile(const std::string& path);
  void LoadFromFile(const std::string& path);
  void CreateLinkFile(const std::string& path) { SaveToFile(path); }
  // Reads the shortcut FileName names; "Link not found." when there is no such file.
  void ReadLink();
  void WriteLink();

 private:
  // The folder of the special folder, or false when it has no absolute path.
  bool FolderPath(TShellFolder folder, std::string& path) const;
  [[noreturn]] static void Fail(int message);

  std::string fFileName;
  std::string fDescription;
  std::string fTarget;
  std::string fWorkingDir;
  std::string fArguments;
  TShellFolder fShellFolder = sfNone;
  TLangType fLangType = ltFrench;
  int fShowCommand = 1;
  std::uint16_t fHotKey = 0;
  // FileName was meant for a special folder that could not be found: reading and writing fail.
  bool fFolderMissing = false;
};

// The message texts in use now, 1 to 5.
std::string PBShellLinkMessage(int number);
