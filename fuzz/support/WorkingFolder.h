// For harnesses over code that makes other folders current as it runs (the runner's LOCAL-CD and tree
// walks): makes a folder current for one input and restores the folder that was current when the input
// ends, however it ends.
#pragma once

#include <string>

namespace fuzzsupport {

class WorkingFolderScope {
 public:
  // Makes `folder` current; the program stops when it cannot (the harness's own folder is gone).
  explicit WorkingFolderScope(const std::string& folder);
  ~WorkingFolderScope();
  WorkingFolderScope(const WorkingFolderScope&) = delete;
  WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

 private:
  int fSaved = -1;
};

}  // namespace fuzzsupport
