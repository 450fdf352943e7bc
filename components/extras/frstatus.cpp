/*
 * Makes a status bar accept child controls by adding csAcceptsControls to its control style.
 */
#include "components/extras/frstatus.h"

TFriendlyStatusBar::TFriendlyStatusBar(TComponent* owner) : TStatusBar(owner) {
  fControlStyle.Include(csAcceptsControls);
}
