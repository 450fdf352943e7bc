#include "fuzz/support/WorkingFolder.h"

#include <fcntl.h>
#include <unistd.h>

namespace fuzzsupport {

// The folder is kept open, so that it is found again even when the input removed or renamed the path
// it was entered by.
WorkingFolderScope::WorkingFolderScope(const std::string& folder)
    : fSaved(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fSaved < 0 || ::chdir(folder.c_str()) != 0) {
    __builtin_trap();
  }
}

WorkingFolderScope::~WorkingFolderScope() {
  if (::fchdir(fSaved) != 0) {
    __builtin_trap();
  }
  ::close(fSaved);
}

}  // namespace fuzzsupport
