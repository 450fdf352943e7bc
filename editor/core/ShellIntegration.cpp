#include "editor/core/ShellIntegration.h"

#include <unistd.h>

#include "editor/core/regftyp.h"

void DesktopShellIntegration::RegisterFileType(const std::string& extension, const std::string& typeName,
                                               const std::string& description, const std::string& command,
                                               const std::string& iconPath) {
  ::RegisterFileType(extension, typeName, description, command, iconPath);
}

std::vector<SendToItem> DesktopShellIntegration::SendToItems() {
  return ReadSendToItems(SendToFolder());
}

bool DesktopShellIntegration::DeleteSendToItem(const SendToItem& item) {
  return !item.fileName.empty() && unlink((SendToFolder() + "/" + item.fileName).c_str()) == 0;
}
