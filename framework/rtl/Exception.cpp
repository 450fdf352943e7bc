#include "framework/rtl/Exception.h"

#include "platform/core/EventLoop.h"

void IgnoreFailures(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception&) {
    // Ignored by the caller's design; see the declaration.
  } catch (...) {
    plat::MainLoop().HandleException(std::current_exception());
  }
}
