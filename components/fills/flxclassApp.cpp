// The application object and its lifetime.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "components/fills/flxclass.h"
#include "components/fills/flxconsts.h"
#include "components/fills/flxini.h"
#include "components/fills/flxtimer.h"
#include "framework/controls/Forms.h"
#include "framework/rtl/SysUtils.h"
#include "platform/sys/Profile.h"

// The one application object; CreateFlxApplication sets it, and FreeFlxApplication clears it
// before the object is freed.
TFlxApplication* FlxApplication = nullptr;

namespace {

constexpr TFlxTimerInterval kApplicationTimerInterval = 50;

// Takes the program's instance lock without waiting: the descriptor that holds it, or -1 and whether
// another process holds it.
int TakeInstanceLock(bool& heldElsewhere) {
  heldElsewhere = false;
  std::string folder = InstanceLockFolder();
  if (!ForceDirectories(folder)) {
    return -1;
  }
  std::string path = IncludeTrailingPathDelimiter(folder) + ExtractFileName(ParamStr(0)) + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return -1;
  }
  // LOCK_NB makes flock fail at once instead of waiting. Only EWOULDBLOCK means another process
  // holds the lock; any other failure returns -1 with heldElsewhere false. The descriptor is
  // closed on failure, so a descriptor is kept only while it holds the lock.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    heldElsewhere = errno == EWOULDBLOCK;
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string InstanceLockFolder() {
  // An unset or empty XDG_RUNTIME_DIR falls back to plat::WindowsFolder. The trailing delimiter is
  // removed because callers add their own.
  std::string runtime = GetEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.empty()) {
    return ExcludeTrailingPathDelimiter(runtime);
  }
  return ExcludeTrailingPathDelimiter(plat::WindowsFolder());
}

TFlxApplication::TFlxApplication()
    : TComponent(nullptr),
      fIniCtrl(std::make_unique<TFlxIniCtrl>(nullptr)),
      fTimerPool(std::make_unique<TFlxTimerPool>(nullptr, kApplicationTimerInterval)) {
  // While designing, no instance lock is taken and fPrevInstanceRunning is not set here.
  if (!ComponentState().Contains(csDesigning)) {
    fLockFd = TakeInstanceLock(fPrevInstanceRunning);
  }
  Screen->SetCursors(kHandCursor, LoadCursor(HInstance, kFlxHandCursor));
}

TFlxApplication::~TFlxApplication() {
  fIniCtrl.reset();
  fTimerPool.reset();
  // Closing the descriptor releases the flock lock. O_CLOEXEC keeps child programs from inheriting
  // it and holding it longer.
  if (fLockFd >= 0) {
    close(fLockFd);
  }
}

std::string TFlxApplication::GetRegistryPath() const {
  return FlxRegistryPath(RegPrefix, Application->Title(), RegSuffix);
}

TFlxApplication* CreateFlxApplication() {
  if (FlxApplication == nullptr) {
    FlxApplication = new TFlxApplication;
  }
  return FlxApplication;
}

void FreeFlxApplication() {
  TFlxApplication* app = FlxApplication;
  // The global is cleared before Free, so code that runs during destruction sees null, and a
  // second call does nothing.
  FlxApplication = nullptr;
  if (app != nullptr) {
    app->Free();
  }
}
