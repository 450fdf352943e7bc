// What the standard window classes share: their fonts and their registration.
#include <memory>

#include "platform/controls/Animate.h"
#include "platform/controls/CommCtrl.h"
#include "platform/controls/ControlCommon.h"
#include "platform/controls/Lists.h"
#include "platform/controls/StdControls.h"
#include "platform/window/AttachedData.h"

namespace plat {
namespace {

// The font a control was given with WM_SETFONT.
AttachedData<HFONT>& Fonts() {
  // One map for every control, built on first use; each window's entry holds the font set through
  // WM_SETFONT.
  static AttachedData<HFONT> fonts;
  return fonts;
}

}  // namespace

HFONT ControlFont(HWND hwnd) {
  std::shared_ptr<HFONT> font = Fonts().Find(hwnd);
  // Falls back to the default font both when no WM_SETFONT came and when one stored an empty
  // handle.
  return font != nullptr && *font ? *font : GetDefaultFont();
}

namespace ctl {

std::string CrLfBreaks(std::string_view text) {
  std::string out;
  // The extra room covers lone CR or LF breaks, which grow to two bytes; for 64 bytes, two more
  // are reserved.
  out.reserve(text.size() + text.size() / 32);
  // The bytes between breaks go over whole; a break of any kind becomes CR LF.
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t stop = text.find_first_of("\r\n", i);
    if (stop == std::string_view::npos) {
      out.append(text, i);
      break;
    }
    out.append(text, i, stop - i);
    out += "\r\n";
    // Skips two bytes only for a CR directly followed by LF: "a\r\nb" gives "a\r\nb", "a\rb" and
    // "a\nb" give "a\r\nb", and "\n\r" counts as two breaks.
    i = stop + (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1);
  }
  return out;
}

std::string LineFeedBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

void OfferPrimarySelection(std::string_view text) {
  // An empty selection is not offered, so the last offered text stays in place.
  if (!text.empty()) {
    SetPrimarySelectionText(LineFeedBreaks(text));
  }
}

std::optional<std::string> PrimarySelectionToPaste() {
  std::optional<std::string> text = GetPrimarySelectionText();
  if (!text || text->empty()) {
    return std::nullopt;
  }
  return text;
}

bool HandleFontMessage(HWND hwnd, Message& m) {
  switch (m.msg) {
    case WM_SETFONT: {
      // wParam carries a Font pointer; a null one stores an empty handle, which ControlFont turns
      // into the default font.
      const auto* font = reinterpret_cast<const Font*>(m.wParam);
      Fonts().Set(hwnd,
                  std::make_shared<HFONT>(font != nullptr ? CreateFontIndirect(font->LogFont()) : HFONT{}));
      // LOWORD(lParam) non-zero asks for a redraw.
      if (LOWORD(static_cast<std::uintptr_t>(m.lParam)) != 0) {
        InvalidateRect(hwnd, nullptr, true);
      }
      return true;
    }
    case WM_GETFONT:
      m.result = reinterpret_cast<LRESULT>(ControlFont(hwnd).get());
      return true;
    default:
      return false;
  }
}

COLORREF AskColors(HWND hwnd, UINT msg, HDC dc, COLORREF background) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) {
    return background;
  }
  LRESULT answer = SendMessage(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
  // The parent answers the colour plus one, so zero means no answer and black comes back as 1.
  return answer != 0 ? static_cast<COLORREF>(answer - 1) : background;
}

void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent != nullptr) {
    auto id = static_cast<WORD>(GetWindowLongPtr(hwnd, GWL_ID));
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
  }
}

void PaintMessage(HWND hwnd, Message& m, const std::function<void(HDC dc)>& paint) {
  // A context in wParam is painted directly, without BeginPaint or EndPaint.
  if (m.wParam != 0) {
    paint(reinterpret_cast<HDC>(m.wParam));
    return;
  }
  PAINTSTRUCT ps;
  if (HDC dc = BeginPaint(hwnd, ps)) {
    paint(dc);
  }
  // EndPaint runs even when BeginPaint gave no context.
  EndPaint(hwnd, ps);
}

}  // namespace ctl

void RegisterStandardControls() {
  // The static's initializer runs once, so repeated calls register nothing twice.
  static const bool registered = [] {
    ctl::RegisterButtonClass();
    ctl::RegisterEditClass();
    ctl::RegisterRichEditClass();
    RegisterAnimateClass();
    ctl::RegisterListBoxClasses();
    ctl::RegisterComboBoxClass();
    ctl::RegisterStatusBarClass();
    ctl::RegisterUpDownClass();
    ctl::RegisterTabControlClass();
    return true;
  }();
  (void)registered;
}

// Forwards to RegisterStandardControls, so every class gets registered.
void RegisterListClasses() {
  RegisterStandardControls();
}

void RegisterCommonControls() {
  RegisterStandardControls();
}

}  // namespace plat
