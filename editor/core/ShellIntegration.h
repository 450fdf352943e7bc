// The shell as the editor's core sees it: the file-type registration, the copier that makes a
// stand-alone program from the engine file, and the Send-To items. DesktopShellIntegration does the
// registration and reads and deletes items itself; the window supplies the copier (with its overwrite
// question and error boxes) and the writing of an item (the shortcut component), the tests their own.
#pragma once

#include <string>
#include <vector>

#include "editor/core/SendTo.h"

class ShellIntegration {
 public:
  virtual ~ShellIntegration() = default;
  // RegisterFileType (regftyp.h); raises ERegistryException.
  virtual void RegisterFileType(const std::string& extension, const std::string& typeName,
                                const std::string& description, const std::string& command,
                                const std::string& iconPath) = 0;
  // Copies the engine file to `target`, asking before it replaces a file and reporting its own
  // failures; true when the copy ran to its end.
  virtual bool CopyEngine(const std::string& source, const std::string& target) = 0;
  // Writes the item's entry, named by item.name, in the Send-To items' folder (made when missing).
  // Raises Exception with the reason when it cannot.
  virtual void WriteSendToItem(const SendToItem& item) = 0;
  // The items that exist now (ReadSendToItems).
  virtual std::vector<SendToItem> SendToItems() = 0;
  // Deletes the item's entry; false when it cannot.
  virtual bool DeleteSendToItem(const SendToItem& item) = 0;
};

// Send-To items accept every file ("application/octet-stream", of which every type is a kind) but are
// only ever an explicit choice: each is kept out of the desktop's defaults from when it is written until
// it is deleted (plat::ExcludeFromDefaults), so that no file manager opens an unknown file with it.
inline constexpr const char* kSendToMimeType = "application/octet-stream";

class DesktopShellIntegration : public ShellIntegration {
 public:
  void RegisterFileType(const std::string& extension, const std::string& typeName,
                        const std::string& description, const std::string& command,
                        const std::string& iconPath) override;
  std::vector<SendToItem> SendToItems() override;
  // Deletes the entry and takes it out of mimeapps.list's removed associations again.
  bool DeleteSendToItem(const SendToItem& item) override;

 protected:
  // Keeps the written item out of the desktop's defaults; raises Exception when it cannot.
  static void KeepOutOfDefaults(const SendToItem& item);
};
