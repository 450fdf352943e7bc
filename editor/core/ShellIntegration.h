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

class DesktopShellIntegration : public ShellIntegration {
 public:
  void RegisterFileType(const std::string& extension, const std::string& typeName,
                        const std::string& description, const std::string& command,
                        const std::string& iconPath) override;
  std::vector<SendToItem> SendToItems() override;
  bool DeleteSendToItem(const SendToItem& item) override;
};
