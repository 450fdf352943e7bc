/*
 * Carries out the desktop side of ShellIntegration: file-type registration goes straight to the
 * free RegisterFileType, and Send-To items are listed from and deleted in SendToFolder(). Deleting
 * an item unlinks its entry and then lifts its exclusion from the desktop's defaults;
 * KeepOutOfDefaults sets that exclusion for the entry named item.name + ".desktop" and turns a
 * failure into Exception with the reason.
 */
#include "editor/core/ShellIntegration.h"

#include <unistd.h>

#include "editor/core/regftyp.h"
#include "framework/rtl/Exception.h"
#include "platform/sys/FileTypes.h"

void DesktopShellIntegration::RegisterFileType(const std::string& extension, const std::string& typeName,
                                               const std::string& description, const std::string& command,
                                               const std::string& iconPath) {
  ::RegisterFileType(extension, typeName, description, command, iconPath);
}

std::vector<SendToItem> DesktopShellIntegration::SendToItems() {
  return ReadSendToItems(SendToFolder());
}

bool DesktopShellIntegration::DeleteSendToItem(const SendToItem& item) {
  const std::string entry = SendToFolder() + "/" + item.fileName;
  // An empty file name would name the folder itself, so it is refused before unlink is tried.
  if (item.fileName.empty() || unlink(entry.c_str()) != 0) {
    return false;
  }
  // The entry is gone; a stale removed association would only be clutter, so a failure is not reported.
  plat::ExcludeFromDefaults(entry, kSendToMimeType, false);
  return true;
}

void DesktopShellIntegration::KeepOutOfDefaults(const SendToItem& item) {
  std::string error;
  if (plat::ExcludeFromDefaults(SendToFolder() + "/" + item.name + ".desktop", kSendToMimeType, true,
                                &error) != plat::FileTypeResult::Ok) {
    throw Exception(error);
  }
}
