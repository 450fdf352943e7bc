// The "msctls_statusbar32" class: parts with right edges, each drawn sunken with its text clipped to it.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/controls/CommCtrl.h"
#include "platform/controls/ControlCommon.h"
#include "platform/controls/StdControls.h"
#include "platform/window/AttachedData.h"

namespace plat::ctl {
namespace {

constexpr int kMaxParts = 256;
constexpr int kBorderX = 0;
constexpr int kBorderY = 2;
constexpr int kGap = 2;

struct Part {
  // A right below 0 stretches the part to the client's right edge.
  int right = -1;
  std::string text;
  WPARAM type = 0;  // SBT_ flags
};

struct BarState {
  // A bar starts with one part spanning the whole width.
  std::vector<Part> parts{Part{}};
};

AttachedData<BarState>& States() {
  static AttachedData<BarState> states;
  return states;
}

// Each part starts kGap after the previous part's right edge, clamped to the client width, and
// never ends left of where it starts: edges 100, 200, -1 on a 500-wide bar give part 1 from 102 to
// 200 and part 2 from 202 to 500.
RECT PartRect(HWND hwnd, const BarState& s, std::size_t index) {
  RECT client;
  GetClientRect(hwnd, client);
  auto edge = [&](std::size_t i) {
    const int right = s.parts[i].right;
    return right < 0 ? static_cast<int>(client.right) : std::min<int>(right, client.right);
  };
  const int left = index == 0 ? kBorderX : edge(index - 1) + kGap;
  return RECT{left, kBorderY, std::max(left, edge(index)), client.bottom};
}

void PaintPart(HWND hwnd, HDC dc, const BarState& s, std::size_t index) {
  RECT r = PartRect(hwnd, s, index);
  const Part& part = s.parts[index];
  // SBT_NOBORDERS draws no edge; SBT_POPOUT draws it raised instead of sunken.
  if (!(part.type & SBT_NOBORDERS)) {
    dc->DrawEdge(r, (part.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  RECT text = r;
  text.left += 2;
  // Saving and restoring the clip cuts each part's text at its own rectangle without narrowing the
  // clip for the next part.
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(r.left, r.top, r.right, r.bottom);
  dc->DrawText(part.text, text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
  dc->RestoreDC(saved);
}

void Paint(HWND hwnd, HDC dc, const BarState& s) {
  RECT client;
  GetClientRect(hwnd, client);
  dc->FillRect(client, CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
  dc->SelectFont(ControlFont(hwnd));
  dc->SetBkMode(TRANSPARENT);
  // A disabled bar draws all its text grey.
  dc->SetTextColor(GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  for (std::size_t i = 0; i < s.parts.size(); ++i) {
    PaintPart(hwnd, dc, s, i);
  }
}

void InvalidatePart(HWND hwnd, const BarState& s, std::size_t index) {
  RECT r = PartRect(hwnd, s, index);
  InvalidateRect(hwnd, &r, false);
}

bool BarMessage(HWND hwnd, Message& m, BarState& s) {
  // The low byte of wParam is the part index; SB_SETTEXT keeps the rest of wParam as the part's
  // SBT_ flags.
  const std::size_t index = m.wParam & 0xFF;
  const bool valid = index < s.parts.size();
  switch (m.msg) {
    case SB_SETTEXT:
      if (!valid) {
        m.result = 0;
        return true;
      }
      s.parts[index].text = m.lParam != 0 ? reinterpret_cast<const char*>(m.lParam) : "";
      s.parts[index].type = m.wParam & ~WPARAM{0xFF};
      InvalidatePart(hwnd, s, index);
      m.result = 1;
      return true;
    case SB_GETTEXT:
    case SB_GETTEXTLENGTH: {
      if (!valid) {
        m.result = 0;
        return true;
      }
      const Part& part = s.parts[index];
      // SB_GETTEXTLENGTH answers like SB_GETTEXT but copies nothing; a null string pointer also
      // skips the copy.
      if (auto* out = reinterpret_cast<std::string*>(m.lParam); out != nullptr && m.msg == SB_GETTEXT) {
        *out = part.text;
      }
      // The low word holds the text length and the high word the low 16 bits of the stored flags.
      m.result = MAKELONG(static_cast<WORD>(part.text.size()), static_cast<WORD>(part.type));
      return true;
    }
    case SB_SETPARTS: {
      const auto count = static_cast<LONG_PTR>(m.wParam);
      const auto* edges = reinterpret_cast<const int*>(m.lParam);
      // A count outside 1 to kMaxParts or no edge array leaves the parts unchanged and answers 0.
      if (count < 1 || count > kMaxParts || edges == nullptr) {
        m.result = 0;
        return true;
      }
      // Parts that remain keep their texts; new ones start empty.
      s.parts.resize(static_cast<std::size_t>(count));
      for (std::size_t i = 0; i < s.parts.size(); ++i) {
        s.parts[i].right = edges[i];
      }
      InvalidateRect(hwnd, nullptr, false);
      m.result = 1;
      return true;
    }
    case SB_GETPARTS:
      if (auto* edges = reinterpret_cast<int*>(m.lParam)) {
        // At most wParam edges are copied, yet the answer is always the full part count, so a
        // caller can pass 0 or no array to ask it.
        const std::size_t room = std::min<std::size_t>(m.wParam, s.parts.size());
        for (std::size_t i = 0; i < room; ++i) {
          edges[i] = s.parts[i].right;
        }
      }
      m.result = static_cast<LRESULT>(s.parts.size());
      return true;
    case SB_GETBORDERS:
      if (auto* borders = reinterpret_cast<int*>(m.lParam)) {
        // The three values are the horizontal border, the vertical border and the gap between
        // parts.
        borders[0] = kBorderX;
        borders[1] = kBorderY;
        borders[2] = kGap;
      }
      m.result = 1;
      return true;
    case SB_GETRECT:
      if (auto* out = reinterpret_cast<RECT*>(m.lParam); valid && out != nullptr) {
        *out = PartRect(hwnd, s, index);
        m.result = 1;
      } else {
        m.result = 0;
      }
      return true;
    default:
      return false;
  }
}

void StatusBarProc(HWND hwnd, Message& m, ProcId) {
  if (HandleFontMessage(hwnd, m)) {
    return;
  }
  // WM_NCDESTROY goes straight to DefWindowProc without taking the bar's state.
  if (m.msg == WM_NCDESTROY) {
    DefWindowProc(hwnd, m);
    return;
  }
  // Holding the shared pointer keeps the state alive for the rest of this message.
  std::shared_ptr<BarState> held = States().Hold(hwnd);
  BarState& s = *held;
  if (BarMessage(hwnd, m, s)) {
    return;
  }
  switch (m.msg) {
    case WM_PAINT:
      PaintMessage(hwnd, m, [&](HDC dc) { Paint(hwnd, dc, s); });
      return;
    case WM_ERASEBKGND:
      // Erasing is skipped, as WM_PAINT fills the whole client itself.
      m.result = 1;
      return;
    case WM_SIZE:
    case WM_ENABLE:
      // A resize moves parts that reach the right edge and enabling changes the text colour, so
      // everything is repainted.
      InvalidateRect(hwnd, nullptr, false);
      return;
    case WM_SETTEXT:
      DefWindowProc(hwnd, m);
      // The window text also becomes part 0's text, keeping that part's flags.
      s.parts[0].text = m.lParam != 0 ? reinterpret_cast<const char*>(m.lParam) : "";
      InvalidatePart(hwnd, s, 0);
      return;
    default:
      DefWindowProc(hwnd, m);
  }
}

}  // namespace

void RegisterStatusBarClass() {
  WNDCLASS cls;
  cls.lpszClassName = "msctls_statusbar32";
  cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  cls.lpfnWndProc = &StatusBarProc;
  RegisterClass(cls);
}

}  // namespace plat::ctl
