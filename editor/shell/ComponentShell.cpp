#include "editor/shell/ComponentShell.h"

#include <unistd.h>

bool ComponentShellIntegration::CopyEngine(const std::string& source, const std::string& target) {
  return fCopier.CopyFile(source, target);
}

void ComponentShellIntegration::WriteSendToItem(const SendToItem& item) {
  fLink.SetShellFolder(sfSendToFtp);
  fLink.SetDescription(item.comment);
  fLink.SetFileName(item.name + ".lnk");
  fLink.SetWorkingDir(item.workingDir);
  fLink.SetTarget(item.target);
  fLink.SetArguments("");
  fLink.WriteLink();
  try {
    KeepOutOfDefaults(item);
  } catch (const Exception&) {
    // An item that could become the default opener of every file is not left behind.
    unlink((SendToFolder() + "/" + item.name + ".desktop").c_str());
    throw;
  }
}
