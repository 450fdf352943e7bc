// The shell integration on the components the main window owns: the block file copier makes a
// stand-alone program from the engine file (asking before it replaces a file and reporting its own
// failures), and the shortcut component writes a Send-To item into the "Skyloft" folder of the user's
// Send-To folder. The registration, the search of the items and their deletion are
// DesktopShellIntegration's.
#pragma once

#include "components/extras/Filecopy.h"
#include "components/extras/ShellLnk.h"
#include "editor/core/ShellIntegration.h"

class ComponentShellIntegration : public DesktopShellIntegration {
 public:
  // The components stay the window's; they must outlive this.
  ComponentShellIntegration(TFileCopy& copier, TPBShellLink& link) : fCopier(copier), fLink(link) {}

  bool CopyEngine(const std::string& source, const std::string& target) override;
  // Raises EPBShellLink when the item cannot be written.
  void WriteSendToItem(const SendToItem& item) override;

 private:
  TFileCopy& fCopier;
  TPBShellLink& fLink;
};
