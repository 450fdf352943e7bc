/*
 * Computes the title bar's geometry from a FrameFacts snapshot, with no state kept between calls.
 * FactsOf reads the form's border, icons, design state, minimized and maximized flags and size.
 * CaptionBarRect, CaptionButtons and TextArea derive rectangles and button sets from those facts
 * and the platform's system metrics. TextArea builds on the other two, so all three agree when
 * they get the same facts.
 */
#include "components/extras/WordcapGeometry.h"

namespace wordcap {

FrameFacts FactsOf(TCustomForm& form) {
  FrameFacts f;
  f.border = form.BorderStyle();
  f.icons = form.BorderIcons();
  f.designing = form.ComponentState().Contains(csDesigning);
  f.newStyle = NewStyleControls;
  // Without a window handle, iconic and zoomed keep their false defaults and the size comes from
  // the form's Width and Height. With a handle, the size is the window rectangle's, which includes
  // the frame.
  if (form.HandleAllocated()) {
    HWND h = form.WindowHandle();
    f.iconic = plat::IsIconic(h);
    f.zoomed = plat::IsZoomed(h);
    RECT r;
    plat::GetWindowRect(h, r);
    f.width = r.right - r.left;
    f.height = r.bottom - r.top;
  } else {
    f.width = form.Width();
    f.height = form.Height();
  }
  return f;
}

bool IsToolWindow(const FrameFacts& f) {
  return f.border == bsToolWindow || f.border == bsSizeToolWin;
}

bool ShowsIcon(const FrameFacts& f) {
  return f.designing || (f.icons.Contains(biSystemMenu) && (f.border == bsSingle || f.border == bsSizeable));
}

RECT CaptionBarRect(const FrameFacts& f) {
  // While designing, the bar is laid out as for a sizeable form whatever BorderStyle says, so even
  // bsNone gets a bar then.
  TFormBorderStyle border = f.designing ? bsSizeable : f.border;
  if (border == bsNone) {
    return RECT{};
  }
  RECT r{0, 0, f.width, f.height};
  int dx = 0;
  int dy = 0;
  // A minimized window uses the dialog frame thickness, and the old window style adds one border
  // line to it.
  if (f.iconic) {
    dx = plat::GetSystemMetrics(SM_CXDLGFRAME);
    dy = plat::GetSystemMetrics(SM_CYDLGFRAME);
    if (!f.newStyle) {
      dx += plat::GetSystemMetrics(SM_CXBORDER);
      dy += plat::GetSystemMetrics(SM_CYBORDER);
    }
  } else if (border == bsSizeable || border == bsSizeToolWin) {
    dx = plat::GetSystemMetrics(SM_CXFRAME);
    dy = plat::GetSystemMetrics(SM_CYFRAME);
  } else {
    dx = plat::GetSystemMetrics(SM_CXDLGFRAME);
    dy = plat::GetSystemMetrics(SM_CYDLGFRAME);
  }
  // The frame is removed on every side, then only the caption height is kept from the top. A 300
  // by 200 window with a 4-pixel frame and an 18-pixel caption metric gives {4, 4, 296, 21}.
  InflateRect(r, -dx, -dy);
  const bool tool = border == bsToolWindow || border == bsSizeToolWin;
  r.bottom = r.top + plat::GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION) - 1;
  return r;
}

TCaptionButtons CaptionButtons(const FrameFacts& f) {
  if (f.designing) {
    return TCaptionButtons{cbClose, cbMinimize, cbMaximize};
  }
  if (f.border == bsNone || !f.icons.Contains(biSystemMenu)) {
    return {};
  }
  if (IsToolWindow(f)) {
    return TCaptionButtons{cbClose};
  }
  TCaptionButtons buttons;
  // Only the new style puts a close button in the set; the old style gets only the help, minimize
  // and maximize buttons the branches below add.
  if (f.newStyle) {
    buttons.Include(cbClose);
  }
  const bool minimize = f.icons.Contains(biMinimize);
  const bool maximize = f.icons.Contains(biMaximize);
  // Help appears on dialogs, or on single and sizeable borders only when neither minimize nor
  // maximize is enabled.
  if (f.icons.Contains(biHelp) &&
      (f.border == bsDialog ||
       ((f.border == bsSingle || f.border == bsSizeable) && !minimize && !maximize))) {
    buttons.Include(cbHelp);
  }
  if (f.border == bsDialog) {
    return buttons;
  }
  if (f.newStyle) {
    // The new style shows both buttons as soon as either is enabled, and painting draws the
    // disabled one inactive. The old style shows only the enabled ones.
    if (minimize || maximize) {
      buttons.Include(cbMinimize).Include(cbMaximize);
    }
  } else {
    if (minimize) {
      buttons.Include(cbMinimize);
    }
    if (maximize) {
      buttons.Include(cbMaximize);
    }
  }
  return buttons;
}

RECT TextArea(const FrameFacts& f) {
  RECT r = CaptionBarRect(f);
  const TCaptionButtons buttons = CaptionButtons(f);
  const int w = plat::GetSystemMetrics(IsToolWindow(f) && !f.designing ? SM_CXSMSIZE : SM_CXSIZE);
  // Close and help each take a button width plus a 2-pixel gap, minimize and maximize one width
  // each. With a width of 18, close, minimize and maximize take 20 + 18 + 18 = 56 pixels from the
  // right.
  r.right -= (buttons.Contains(cbClose) ? w + 2 : 0) + (buttons.Contains(cbHelp) ? w + 2 : 0) +
             (buttons.Contains(cbMinimize) ? w : 0) + (buttons.Contains(cbMaximize) ? w : 0);
  // Only the old style reserves the icon's width here; the new-style painting moves the text start
  // past the icon itself.
  if (!f.newStyle && ShowsIcon(f)) {
    r.left += w;
  }
  // A bar too narrow for its buttons still yields a 2-pixel-wide area, so the width stays
  // positive.
  if (r.left >= r.right) {
    r.right = r.left + 2;
  }
  return r;
}

}  // namespace wordcap
