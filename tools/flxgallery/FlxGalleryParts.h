// What the gallery's window files share.
#pragma once

#include <string>
#include <vector>

#include "framework/controls/Controls.h"
#include "tools/flxgallery/FlxGallery.h"

namespace flxgallery {

// Puts the control on parent with its name and, when r has a size, its bounds (else only its place).
template <class C>
C* Place(C* control, TWinControl* parent, const std::string& name, const RECT& r) {
  control->SetParent(parent);
  control->SetName(name);
  if (r.right > r.left && r.bottom > r.top) {
    control->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  } else {
    control->SetLeft(r.left);
    control->SetTop(r.top);
  }
  return control;
}

void AddSystemWindows(std::vector<FlxGalleryWindow>& windows);
void AddFeatureWindows(std::vector<FlxGalleryWindow>& windows);

}  // namespace flxgallery
