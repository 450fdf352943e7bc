// AttachedData<T>: a module's state of each of its windows, kept with the window itself (the window layer's
// attached data) and freed when the window is destroyed, once WM_NCDESTROY has been delivered. A module
// has one AttachedData object per kind of state; the object's address is the key its state is filed under.
#pragma once

#include <memory>
#include <utility>

#include "platform/window/Window.h"

namespace plat {

template <class T>
class AttachedData {
 public:
  AttachedData() = default;
  AttachedData(const AttachedData&) = delete;
  AttachedData& operator=(const AttachedData&) = delete;

  // The window's state; null when it has none (or the handle is no window).
  std::shared_ptr<T> Find(HWND hwnd) const {
    return std::static_pointer_cast<T>(GetAttachedData(hwnd, this));
  }

  // The window's state, made (value-initialised) on first use. The caller holds it while it works on it,
  // so that it stays valid should the window be destroyed meanwhile. For a handle that is no window the
  // state is a fresh one that nothing keeps.
  std::shared_ptr<T> Hold(HWND hwnd) {
    if (std::shared_ptr<void> found = GetAttachedData(hwnd, this)) {
      return std::static_pointer_cast<T>(found);
    }
    auto made = std::make_shared<T>();
    SetAttachedData(hwnd, this, made);
    return made;
  }

  // Gives the window this state, replacing any it had.
  void Set(HWND hwnd, std::shared_ptr<T> state) { SetAttachedData(hwnd, this, std::move(state)); }
};

}  // namespace plat
