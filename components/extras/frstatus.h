// TFriendlyStatusBar: a status bar that holds child controls. Controls put on it, by code or from a form
// resource, are drawn over its panels and move with it (the editor keeps its change light there).
#pragma once

#include "framework/stdctrls/StatusBar.h"

class TFriendlyStatusBar : public TStatusBar {
  OSTWICK_CLASS(TFriendlyStatusBar, TStatusBar)

 public:
  explicit TFriendlyStatusBar(TComponent* owner);
};
