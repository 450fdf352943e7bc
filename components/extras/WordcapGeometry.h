// The title bar's geometry as TBandCaption computes it: the caption bar, the caption buttons a form
// shows and the area left for the text, in window coordinates (the window's top-left corner at (0, 0)),
// from the layer's frame and caption metrics.
#pragma once

#include "framework/controls/Forms.h"

namespace wordcap {

enum TCaptionButton { cbClose, cbMinimize, cbMaximize, cbHelp };
using TCaptionButtons = TSet<TCaptionButton>;

// What the geometry depends on.
struct FrameFacts {
  TFormBorderStyle border = bsSizeable;
  TBorderIcons icons{biSystemMenu, biMinimize, biMaximize};
  bool designing = false;
  bool iconic = false;
  bool zoomed = false;
  bool newStyle = true;
  int width = 0;
  int height = 0;
};

FrameFacts FactsOf(TCustomForm& form);
bool IsToolWindow(const FrameFacts& f);

RECT CaptionBarRect(const FrameFacts& f);
TCaptionButtons CaptionButtons(const FrameFacts& f);
RECT TextArea(const FrameFacts& f);
// Whether the form shows the system-menu icon in its bar (bsSingle or bsSizeable with biSystemMenu, or
// designing).
bool ShowsIcon(const FrameFacts& f);

}  // namespace wordcap
