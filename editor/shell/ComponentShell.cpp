#include "editor/shell/ComponentShell.h"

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
}
