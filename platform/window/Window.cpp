// Windows and classes: the handle table, creation and destruction, re-creation, the procedure chain,
// relations, window longs and text.
#include <algorithm>
#include <cstring>

#include "platform/core/Ascii.h"
#include "platform/core/Check.h"
#include "platform/window/WindowState.h"

namespace plat {
namespace wl {

namespace {

// The window's entry in the table; null for a handle that is no window of the layer.
const WindowPtr* Entry(HWND hwnd) {
  // A two-slot cache of recent lookups sits in front of the table. The slots hold addresses of
  // table entries, so a slot must be cleared before its entry is erased (SendNcDestroyAndDrop does
  // this). A null handle never matches, because a cleared slot holds a null handle.
  auto& s = S();
  auto& found = s.found;
  if (hwnd == found[0].first && hwnd != nullptr) {
    return found[0].second;
  }
  // A hit in the second slot swaps it to the front, so the most recent handle is always checked
  // first.
  if (hwnd == found[1].first && hwnd != nullptr) {
    std::swap(found[0], found[1]);
    return found[0].second;
  }
  auto it = s.windows.find(hwnd);
  if (it == s.windows.end()) {
    return nullptr;
  }
  // On a miss the front slot moves back and the new entry takes the front, which drops the older
  // second slot.
  found[1] = found[0];
  found[0] = {hwnd, &it->second};
  return &it->second;
}

}  // namespace

// Returns a shared copy, which keeps the record alive while procedures re-enter the layer and may
// destroy the window.
WindowPtr Find(HWND hwnd) {
  const WindowPtr* entry = Entry(hwnd);
  return entry != nullptr ? *entry : nullptr;
}

// Returns a raw pointer with no ownership, so it is only good while nothing that can destroy
// windows or change the table runs; callers here use it only for reads that send no messages.
WindowRecord* Peek(HWND hwnd) {
  const WindowPtr* entry = Entry(hwnd);
  return entry != nullptr ? entry->get() : nullptr;
}

std::string FoldName(const std::string& name) {
  // Class names are compared after ASCII upper-casing, so "Edit" and "EDIT" name the same class.
  return AsciiUpperCase(name);
}

bool IsTopLevel(const WindowRecord& w) {
  // A message-only window has no parent yet is not top-level.
  return !w.messageOnly && w.parent == nullptr;
}

// Follows parent links only, never owner links. If a parent handle is no longer in the table, Find
// gives null and the result is null.
WindowPtr Root(const WindowPtr& w) {
  WindowPtr cur = w;
  while (cur && cur->parent) {
    cur = Find(cur->parent);
  }
  return cur;
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return MainLoop().SendMessage(hwnd, msg, wParam, lParam);
}

namespace {

void ServiceProc(HWND, UINT msg, WPARAM wParam) {
  // The flag is cleared before painting so that updates made during painting can post a new
  // request.
  if (msg == kPaintRequest) {
    S().paintPosted = false;
    UpdateAllWindows();
  } else if (msg == WM_TIMER && wParam == kCaretTimerId) {
    CaretTimer();
  } else if (msg == WM_TIMER && wParam == kScrollTimerId) {
    ScrollTimer();
  } else if (msg == WM_TIMER && wParam == kHoverTimerId) {
    // The hover timer fires once: it is killed and the pending window is cleared before the window
    // is checked, so a stale handle only drops the message.
    KillTimer(S().service, kHoverTimerId);
    HWND hover = S().hoverWindow;
    S().hoverWindow = nullptr;
    if (hover && Find(hover)) {
      POINT p = S().cursorPos;
      ScreenToClient(hover, p);
      // The client point is packed into two 16-bit words, so negative coordinates are carried as
      // their low 16 bits.
      PostMessage(hover, WM_MOUSEHOVER, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
  }
}

}  // namespace

HWND ServiceWindow() {
  auto& s = S();
  // The service window is made on first use and made again when the loop no longer knows its
  // handle.
  if (!s.service || !MainLoop().IsWindow(s.service)) {
    s.service = MainLoop().AllocateHWnd([](HWND h, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
      ServiceProc(h, msg, wParam);
      return 0;
    });
  }
  return s.service;
}

namespace {

// The class procedure of a window already found. The window, held by the caller, holds its class (a
// window's class is given once, at its creation).
void ClassProcOf(const WindowPtr& w, Message& m) {
  const ClassData& cls = *w->cls;
  // The class procedure gets 0 as its own identifier, which CallPreviousProc turns into default
  // processing.
  if (cls.cls.lpfnWndProc) {
    cls.cls.lpfnWndProc(w->hwnd, m, 0);
  } else {
    DefWindowProc(w->hwnd, m);
  }
}

// Runs the chain from position `index` (skipping removed procedures), then the class procedure.
void InvokeFrom(const WindowPtr& w, std::size_t index, Message& m) {
  // Only the first live procedure at or after `index` runs here; it reaches the rest of the chain
  // by calling CallPreviousProc itself, which re-enters this function one position further on.
  for (std::size_t i = index; i < w->chain.size(); ++i) {
    // A local copy keeps the entry alive even if the chain vector is changed or erased while its
    // procedure runs.
    std::shared_ptr<ProcEntry> entry = w->chain[i];
    if (entry->removed) {
      continue;
    }
    ++entry->running;
    // On return or exception, the guard erases an entry that was removed while it ran, once its
    // last nested run ends. RemoveWindowProc leaves running entries in place for this.
    struct Done {
      const WindowPtr& window;
      const std::shared_ptr<ProcEntry>& entry;
      ~Done() {
        if (--entry->running == 0 && entry->removed) {
          std::erase(window->chain, entry);
        }
      }
    } done{w, entry};
    entry->proc(w->hwnd, m, entry->id);
    return;
  }
  ClassProcOf(w, m);
}

LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The shared copy held for the whole dispatch lets procedures destroy the window without freeing
  // the record under them. An unknown handle answers 0.
  WindowPtr w = Find(hwnd);
  if (!w) {
    return 0;
  }
  Message m{msg, wParam, lParam, 0};
  InvokeFrom(w, 0, m);
  return m.result;
}

HWND NewHandle() {
  // Every message for the new handle reaches the chain through Dispatch.
  return MainLoop().RegisterWindow(
      [](HWND h, UINT msg, WPARAM wParam, LPARAM lParam) { return Dispatch(h, msg, wParam, lParam); });
}

void Unlink(const WindowPtr& w) {
  auto& s = S();
  // Message-only windows are in neither list, so the top-level erase is then a no-op.
  if (w->parent) {
    if (WindowPtr p = Find(w->parent)) {
      std::erase(p->children, w->hwnd);
    }
  } else {
    std::erase(s.topLevels, w->hwnd);
  }
}

void LinkTop(const WindowPtr& w) {
  auto& s = S();
  if (w->parent) {
    if (WindowPtr p = Find(w->parent)) {
      // A linked child goes to the front of its parent's list, the top of the sibling z-order.
      p->children.insert(p->children.begin(), w->hwnd);
    }
    return;
  }
  if (w->messageOnly) {
    return;
  }
  // A topmost window goes in front of every top-level window. Any other window goes in front of
  // the first non-topmost one, which places it below all topmost windows. For example,
  // [T(topmost), A, B] plus W gives [T, W, A, B]. If none is non-topmost, find_if gives end and W
  // is appended.
  auto pos = s.topLevels.begin();
  if (!(w->exStyle & WS_EX_TOPMOST)) {
    pos = std::find_if(s.topLevels.begin(), s.topLevels.end(), [](HWND h) {
      WindowPtr o = Find(h);
      return o && !(o->exStyle & WS_EX_TOPMOST);
    });
  }
  s.topLevels.insert(pos, w->hwnd);
}

// A cascade counter for default top-level positions, shared by all creations.
int gDefaultPlace = 0;

void DefaultGeometry(bool child, int& x, int& y, int& width, int& height) {
  SIZE screen = ScreenSize();
  // When x is CW_USEDEFAULT, y is replaced as well. Top-level windows cycle through 8 diagonal
  // steps: counter 0 gives 24, counter 7 gives 192, and counter 8 gives 24 again.
  if (x == CW_USEDEFAULT) {
    if (child) {
      x = y = 0;
    } else {
      x = y = 24 + 24 * (gDefaultPlace++ % 8);
    }
  }
  // Height is defaulted only together with width. On a 1920x1080 screen a top-level window gets
  // 1440x810, and a child gets 0x0.
  if (width == CW_USEDEFAULT) {
    width = child ? 0 : screen.cx * 3 / 4;
    height = child ? 0 : screen.cy * 3 / 4;
  }
}

struct CreateRequest {
  DWORD exStyle = 0;
  std::string className;
  std::string windowName;
  DWORD style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  HWND parent = nullptr;
  std::uintptr_t id = 0;
  void* param = nullptr;
  // The procedure entries are shared, not copied, so the same ProcIds stay valid on the new
  // window.
  std::vector<std::shared_ptr<ProcEntry>> chain;  // re-creation: the procedures to keep
};

WindowPtr MakeWindow(const CreateRequest& req, const std::shared_ptr<ClassData>& cls) {
  auto w = std::make_shared<WindowRecord>();
  w->cls = cls;
  // WS_VISIBLE is stripped here and set again later by ShowWindow in Create, after the creation
  // messages.
  w->style = req.style & ~WS_VISIBLE;
  w->exStyle = req.exStyle;
  w->id = req.id;
  // Window longs are 8-byte slots, with the byte count rounded up. For example, 12 bytes gives
  // (12+7)/8 = 2 slots, and a negative count gives 0 slots.
  w->extra.assign(static_cast<std::size_t>(std::max(0, cls->cls.cbWndExtra) + 7) / 8, 0);
  if (req.parent == HWND_MESSAGE) {
    w->messageOnly = true;
  } else if (req.style & WS_CHILD) {
    w->parent = req.parent;
  } else if (req.parent) {
    WindowPtr owner = Root(Find(req.parent));
    w->owner = owner ? owner->hwnd : nullptr;
  }
  w->chain = req.chain;
  return w;
}

void SendSizeAndMove(const WindowPtr& w) {
  LONG cw = w->client.right - w->client.left;
  LONG ch = w->client.bottom - w->client.top;
  Send(w->hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(cw), static_cast<WORD>(ch)));
  // WM_MOVE carries the client origin: the window origin plus the client offset inside the window.
  POINT origin{w->rect.left + w->client.left, w->rect.top + w->client.top};
  Send(w->hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
}

HWND Create(const CreateRequest& req) {
  auto& s = S();
  auto it = s.classes.find(FoldName(req.className));
  if (it == s.classes.end()) {
    return nullptr;
  }
  // WS_CHILD with HWND_MESSAGE does not make a child, so no parent needs to exist.
  bool child = (req.style & WS_CHILD) && req.parent != HWND_MESSAGE;
  if (child && !Find(req.parent)) {
    return nullptr;
  }
  WindowPtr w = MakeWindow(req, it->second);
  int x = req.x, y = req.y, width = req.width, height = req.height;
  DefaultGeometry(child, x, y, width, height);
  // The handle is registered and entered into the table before any message, so Dispatch finds the
  // window during WM_GETMINMAXINFO and WM_NCCREATE.
  w->hwnd = NewHandle();
  s.windows[w->hwnd] = w;
  // A negative width or height becomes an empty extent rather than an inverted rectangle.
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  w->normalRect = w->rect;
  LinkTop(w);
  if (IsTopLevel(*w)) {
    w->pixels = std::make_unique<Bitmap>();
    if ((w->style & WS_THICKFRAME) || (w->style & WS_CAPTION) == WS_CAPTION) {
      MINMAXINFO mmi = QueryMinMaxInfo(w->hwnd);
      w->minTrack = SIZE{mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y};
      w->maxTrack = SIZE{mmi.ptMaxTrackSize.x, mmi.ptMaxTrackSize.y};
      // Framed top-level windows are clamped to their tracking limits. For example, a width of 50
      // with a minimum of 112 becomes 112.
      LONG cx = std::clamp<LONG>(w->rect.right - w->rect.left, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
      LONG cy = std::clamp<LONG>(w->rect.bottom - w->rect.top, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
      w->rect.right = w->rect.left + cx;
      w->rect.bottom = w->rect.top + cy;
    }
  }
  CREATESTRUCT cs;
  cs.lpCreateParams = req.param;
  // The window identifier travels in hMenu, as CREATESTRUCT expects for child identifiers.
  cs.hMenu = req.id;
  cs.hwndParent = req.parent;
  cs.x = w->rect.left;
  cs.y = w->rect.top;
  cs.cx = w->rect.right - w->rect.left;
  cs.cy = w->rect.bottom - w->rect.top;
  cs.style = static_cast<LONG>(req.style);
  cs.lpszName = req.windowName.c_str();
  cs.lpszClass = req.className.c_str();
  cs.dwExStyle = req.exStyle;
  HWND hwnd = w->hwnd;
  // A zero answer to WM_NCCREATE refuses creation; the half-made window is torn down through the
  // normal destruction path.
  if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  NCCALCSIZE_PARAMS params;
  params.rgrc[0] = w->rect;
  Send(hwnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&params));
  // WM_NCCALCSIZE answers in the window rectangle's coordinates; the offset turns the client
  // rectangle into window-relative coordinates.
  w->client = params.rgrc[0];
  OffsetRect(w->client, -w->rect.left, -w->rect.top);
  ResizePixels(*w);
  // A procedure may also destroy the window during WM_CREATE. DestroyWindow on a handle already
  // gone just returns false.
  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !Find(hwnd)) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  w->created = true;
  SendSizeAndMove(w);
  if (IsTopLevel(*w) && s.display) {
    s.display->WindowCreated(hwnd);
    if (w->style & WS_THICKFRAME) {
      s.display->WindowLimits(hwnd, w->minTrack, w->maxTrack);  // as the window answered at creation
    }
  }
  if ((req.style & WS_VISIBLE) && Find(hwnd)) {
    // Children are shown without activation.
    ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
  }
  // Procedures run while showing may have destroyed the window, so the handle is returned only if
  // it still exists.
  return Find(hwnd) ? hwnd : nullptr;
}

void SendDestroy(const WindowPtr& w) {
  Send(w->hwnd, WM_DESTROY);
  // The child list is copied because WM_DESTROY handlers may create, reparent or destroy children.
  // Marking each child as destroying makes a DestroyWindow call on it during teardown return
  // false.
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) {
    if (WindowPtr c = Find(k)) {
      c->destroying = true;
      SendDestroy(c);
    }
  }
}

void SendNcDestroyAndDrop(const WindowPtr& w) {
  std::vector<HWND> kids = w->children;
  // WM_NCDESTROY runs children first, the reverse of WM_DESTROY. A child is unlinked from this
  // window's list before this window goes.
  for (HWND k : kids) {
    if (WindowPtr c = Find(k)) {
      SendNcDestroyAndDrop(c);
    }
  }
  Send(w->hwnd, WM_NCDESTROY);
  WindowGoneForInput(w->hwnd);
  CaretWindowGone(w->hwnd);
  Unlink(w);
  MenuWindowGone(w->hwnd);
  // Cache slots are cleared before the table entry is erased, since they hold its address.
  for (auto& found : S().found) {
    if (found.first == w->hwnd) {
      found = {};
    }
  }
  S().windows.erase(w->hwnd);
  MainLoop().UnregisterWindow(w->hwnd);
  // Nothing can attach data any more (the handle is gone); the data goes last, once it is off the window.
  auto attached = std::move(w->attached);
  // The moved-from vector is cleared so the record is left empty.
  w->attached.clear();
}

}  // namespace
}  // namespace wl

using namespace wl;

// ---------------------------------------------------------------------------------------------------
// Classes

ATOM RegisterClass(const WNDCLASS& wndClass) {
  // An empty name is refused.
  if (wndClass.lpszClassName.empty()) {
    return 0;
  }
  auto& classes = S().classes;
  std::string key = FoldName(wndClass.lpszClassName);
  if (classes.count(key)) {
    return 0;
  }
  auto data = std::make_shared<ClassData>();
  data->cls = wndClass;
  classes[key] = data;
  // The atom is derived from the class count, so the first class registered gets 0xC001.
  return static_cast<ATOM>(0xC000 + classes.size());
}

bool UnregisterClass(const std::string& className) {
  // Windows already made keep their ClassData through their own reference after the class is
  // unregistered.
  return S().classes.erase(FoldName(className)) > 0;
}

bool GetClassInfo(const std::string& className, WNDCLASS& out) {
  auto& classes = S().classes;
  auto it = classes.find(FoldName(className));
  if (it == classes.end()) {
    return false;
  }
  out = it->second->cls;
  return true;
}

std::string GetClassName(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  // Gives the name as registered, not the folded key.
  return w ? w->cls->cls.lpszClassName : std::string();
}

// ---------------------------------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, std::uintptr_t id, void* param) {
  CreateRequest req;
  req.exStyle = exStyle;
  req.className = className;
  req.windowName = windowName;
  req.style = style;
  req.x = x;
  req.y = y;
  req.width = width;
  req.height = height;
  req.parent = parent;
  req.id = id;
  req.param = param;
  return Create(req);
}

bool DestroyWindow(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  // The destroying flag makes re-entrant calls for a window already being torn down return false.
  if (!w || w->destroying) {
    return false;
  }
  auto& s = S();
  // Owned windows go first.
  if (IsTopLevel(*w)) {
    // Only top-level windows own others. Owned handles are collected first because each
    // DestroyWindow erases from the table being iterated.
    std::vector<HWND> owned;
    for (auto& [h, o] : s.windows) {
      if (o->owner == hwnd) {
        owned.push_back(h);
      }
    }
    for (HWND h : owned) {
      DestroyWindow(h);
    }
  }
  if (IsTopLevel(*w) && s.display) {
    s.display->WindowDestroying(hwnd);
  }
  if (w->style & WS_VISIBLE) {
    // Hiding through SetWindowPos before any destroy message lets the layer repaint what the
    // window covered.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  w->destroying = true;
  SendDestroy(w);
  SendNcDestroyAndDrop(w);
  return true;
}

HWND RecreateWindow(HWND hwnd, DWORD style, DWORD exStyle) {
  WindowPtr w = Find(hwnd);
  if (!w || w->destroying) {
    return nullptr;
  }
  CreateRequest req;
  req.exStyle = exStyle;
  req.className = w->cls->cls.lpszClassName;
  req.windowName = w->text;
  req.style = style;
  // Position and size are taken before destruction. The parent handle is the parent for a child
  // and the owner otherwise; an owner is always a root, so MakeWindow makes it the owner again.
  RECT r = w->rect;
  req.x = r.left;
  req.y = r.top;
  req.width = r.right - r.left;
  req.height = r.bottom - r.top;
  req.parent = w->messageOnly ? HWND_MESSAGE : (w->parent ? w->parent : w->owner);
  req.id = w->id;
  // Only live procedures carry over.
  for (const auto& entry : w->chain) {
    if (!entry->removed) {
      req.chain.push_back(entry);
    }
  }
  // Visibility is read before DestroyWindow, which hides the window.
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  DestroyWindow(hwnd);
  if (wasVisible) {
    req.style |= WS_VISIBLE;
  }
  return Create(req);
}

HWND RecreateWindow(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return nullptr;
  }
  // Keeps the current styles.
  return RecreateWindow(hwnd, w->style, w->exStyle);
}

bool IsWindowOfLayer(HWND hwnd) {
  return Find(hwnd) != nullptr;
}

std::shared_ptr<void> GetAttachedData(HWND hwnd, const void* key) {
  const WindowRecord* w = Peek(hwnd);
  if (!w) {
    return nullptr;
  }
  // A linear search; each module attaches under its own key.
  for (const auto& [k, data] : w->attached) {
    if (k == key) {
      return data;
    }
  }
  return nullptr;
}

bool SetAttachedData(HWND hwnd, const void* key, std::shared_ptr<void> data) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  for (auto& [k, held] : w->attached) {
    if (k == key) {
      std::swap(held, data);  // the old data goes when this returns, after the window holds the new
      return true;
    }
  }
  // A new key is added at the end.
  w->attached.emplace_back(key, std::move(data));
  return true;
}

// ---------------------------------------------------------------------------------------------------
// The chain

ProcId AddWindowProc(HWND hwnd, WindowProcedure proc) {
  WindowPtr w = Find(hwnd);
  if (!w || !proc) {
    return 0;
  }
  auto entry = std::make_shared<ProcEntry>();
  // Identifiers come from one counter shared by all windows, so an identifier never names
  // procedures on two windows.
  entry->id = S().nextProcId++;
  entry->proc = std::move(proc);
  // The front of the chain is the first to see each message.
  w->chain.insert(w->chain.begin(), entry);
  return entry->id;
}

bool RemoveWindowProc(HWND hwnd, ProcId proc) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  // An entry already marked removed is not found again, so a second removal answers false.
  auto it = std::find_if(w->chain.begin(), w->chain.end(),
                         [proc](const auto& e) { return e->id == proc && !e->removed; });
  if (it == w->chain.end()) {
    return false;
  }
  (*it)->removed = true;
  // A running entry stays in the vector until InvokeFrom's guard erases it after its last run
  // ends.
  if ((*it)->running == 0) {
    w->chain.erase(it);
  }
  return true;
}

ProcId GetWindowProc(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return 0;
  }
  for (const auto& e : w->chain) {
    if (!e->removed) {
      return e->id;
    }
  }
  return 0;
}

bool HasWindowProc(HWND hwnd, ProcId proc) {
  WindowPtr w = Find(hwnd);
  return w && std::any_of(w->chain.begin(), w->chain.end(),
                          [proc](const auto& e) { return e->id == proc && !e->removed; });
}

void CallPreviousProc(HWND hwnd, ProcId self, Message& message) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return;
  }
  // 0 is the class procedure's identifier, so passing on from it means default processing.
  if (self == 0) {
    DefWindowProc(hwnd, message);
    return;
  }
  // The search ignores the removed flag, so a procedure removed while running can still pass its
  // message on. An unknown identifier falls through to the class procedure.
  auto it = std::find_if(w->chain.begin(), w->chain.end(), [self](const auto& e) { return e->id == self; });
  if (it == w->chain.end()) {
    CallClassProc(hwnd, message);
    return;
  }
  // For example, with chain [C, B, A], B passing on starts at index 2, so A runs.
  InvokeFrom(w, static_cast<std::size_t>(it - w->chain.begin()) + 1, message);
}

void CallClassProc(HWND hwnd, Message& message) {
  if (WindowPtr w = wl::Find(hwnd)) {
    wl::ClassProcOf(w, message);
  }
}

// ---------------------------------------------------------------------------------------------------
// Relations

HWND GetParent(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return nullptr;
  }
  return w->parent ? w->parent : w->owner;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  WindowPtr w = Find(hwnd);
  // Only child windows can be moved. The new parent must exist, must not be the window itself, and
  // must not be one of its descendants, which would make a parent cycle.
  if (!w || !w->parent || !Find(newParent) || newParent == hwnd || IsChild(hwnd, newParent)) {
    return nullptr;
  }
  HWND old = w->parent;
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible) {
    // The old area is invalidated while the window is still linked under its old parent.
    InvalidateParentArea(*w, w->rect);
  }
  WindowPtr root = Root(w);
  CaretHold caret(root ? root->hwnd : nullptr);
  Unlink(w);
  // The rectangle is kept unchanged and is now read relative to the new parent; the window goes to
  // the top of its new siblings.
  w->parent = newParent;
  LinkTop(w);
  if (visible) {
    InvalidateWhole(w, true);
  }
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return nullptr;
  }
  // GA_PARENT gives only the parent, never the owner. Any flag other than GA_PARENT or
  // GA_ROOTOWNER acts as GA_ROOT.
  if (flags == GA_PARENT) {
    return w->parent;
  }
  WindowPtr root = Root(w);
  if (flags == GA_ROOTOWNER) {
    while (root && root->owner) {
      root = Find(root->owner);
    }
  }
  return root ? root->hwnd : nullptr;
}

namespace {

const std::vector<HWND>* Siblings(const WindowRecord& w) {
  if (w.parent) {
    WindowPtr p = Find(w.parent);
    return p ? &p->children : nullptr;
  }
  // Message-only windows have no siblings.
  return w.messageOnly ? nullptr : &S().topLevels;
}

}  // namespace

HWND GetWindow(HWND hwnd, UINT relation) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return nullptr;
  }
  if (relation == GW_OWNER) {
    return w->owner;
  }
  if (relation == GW_CHILD) {
    // Lists are kept top of the z-order first, so the front child is the topmost.
    return w->children.empty() ? nullptr : w->children.front();
  }
  const std::vector<HWND>* sib = Siblings(*w);
  if (!sib || sib->empty()) {
    return nullptr;
  }
  // If the window is missing from the list, next and previous give null.
  auto it = std::find(sib->begin(), sib->end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return sib->front();
    case GW_HWNDLAST:
      return sib->back();
    case GW_HWNDNEXT:
      return (it == sib->end() || it + 1 == sib->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == sib->end() || it == sib->begin()) ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    return S().topLevels.empty() ? nullptr : S().topLevels.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

std::vector<HWND> GetChildWindows(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  return w ? w->children : std::vector<HWND>{};
}

std::vector<HWND> GetTopLevelWindows() {
  return S().topLevels;
}

bool IsChild(HWND parent, HWND hwnd) {
  WindowPtr w = Find(hwnd);
  // Walks parents at any depth; owner links are not followed.
  while (w && w->parent) {
    if (w->parent == parent) {
      return true;
    }
    w = Find(w->parent);
  }
  return false;
}

HWND FindWindow(const std::string& className, const std::string& windowName) {
  // Only top-level windows are searched, in z-order. An empty string matches anything. The class
  // comparison ignores ASCII case, while the window text must match exactly.
  for (HWND h : S().topLevels) {
    WindowPtr w = Find(h);
    if (!w) {
      continue;
    }
    bool classOk = className.empty() || FoldName(className) == FoldName(w->cls->cls.lpszClassName);
    bool nameOk = windowName.empty() || windowName == w->text;
    if (classOk && nameOk) {
      return h;
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// State

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  const WindowRecord* w = Peek(hwnd);
  if (!w) {
    return 0;
  }
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWL_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWLP_USERDATA:
      return w->userData;
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    default:
      break;
  }
  // Indexes not matched by the switch address window longs by byte offset, which must be a
  // multiple of 8. For example, 8 reads slot 1, while 4 or any offset past the end reads 0.
  if (index >= 0 && index % 8 == 0 && static_cast<std::size_t>(index / 8) < w->extra.size()) {
    return w->extra[static_cast<std::size_t>(index / 8)];
  }
  return 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return 0;
  }
  // The old value is read before any change, so it is returned for every index.
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWL_STYLE: {
      // Visibility changes go through ShowWindow; a window stays a child or a top-level window.
      DWORD v = static_cast<DWORD>(value);
      bool visibilityChanged = ((v ^ w->style) & WS_VISIBLE) != 0;
      // For example, a value without WS_CHILD set on a child window still leaves WS_CHILD set.
      w->style = (v & ~(WS_VISIBLE | WS_CHILD)) | (w->style & (WS_VISIBLE | WS_CHILD));
      if (visibilityChanged) {
        ShowWindow(hwnd, (v & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
      }
      return old;
    }
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWL_ID:
      w->id = static_cast<std::uintptr_t>(value);
      return old;
    case GWLP_USERDATA:
      w->userData = value;
      return old;
    case GWLP_HWNDPARENT:
      // A child's parent cannot be changed here; the value only replaces a non-child window's
      // owner.
      if (!w->parent) {
        w->owner = reinterpret_cast<HWND>(value);
      }
      return old;
    default:
      break;
  }
  // Writes out of range are ignored and answer 0.
  if (index >= 0 && index % 8 == 0 && static_cast<std::size_t>(index / 8) < w->extra.size()) {
    w->extra[static_cast<std::size_t>(index / 8)] = value;
  }
  return old;
}

bool IsWindowVisible(HWND hwnd) {
  const WindowRecord* w = Peek(hwnd);
  // Each window up to a parentless one must carry WS_VISIBLE; an unknown window along the way
  // counts as not visible.
  while (w) {
    if (!(w->style & WS_VISIBLE)) {
      return false;
    }
    if (!w->parent) {
      return true;
    }
    w = Peek(w->parent);
  }
  return false;
}

bool IsWindowEnabled(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

bool EnableWindow(HWND hwnd, bool enable) {
  WindowPtr w = Find(hwnd);
  if (!w) {
    return false;
  }
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // No change means no WM_ENABLE; the answer is still the previous disabled state.
  if (wasDisabled == !enable) {
    return wasDisabled;
  }
  if (!enable) {
    w->style |= WS_DISABLED;
    // Focus leaves a window when it or any descendant holding focus is disabled.
    if (S().focus == hwnd || IsChild(hwnd, S().focus)) {
      SetFocus(nullptr);
    }
    // A disabled window takes no mouse input, nor may any of its children keep the mouse.
    if (S().capture && (S().capture == hwnd || IsChild(hwnd, S().capture))) {
      ReleaseCapture();
    }
  } else {
    w->style &= ~WS_DISABLED;
  }
  // WM_ENABLE is sent after the style and focus changes, so procedures see the new state.
  Send(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool IsIconic(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  return w && w->iconic;
}

bool IsZoomed(HWND hwnd) {
  WindowPtr w = Find(hwnd);
  return w && w->zoomed;
}

bool SetWindowText(HWND hwnd, const std::string& text) {
  if (!Find(hwnd)) {
    return false;
  }
  // The text is stored by whichever procedure handles WM_SETTEXT; the answer is whether it
  // returned nonzero.
  return Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

std::string GetWindowText(HWND hwnd) {
  if (!Find(hwnd)) {
    return {};
  }
  LRESULT length = Send(hwnd, WM_GETTEXTLENGTH);
  if (length <= 0) {
    return {};
  }
  // One extra byte holds the terminator. For example, with length 5 the buffer is 6 bytes, and an
  // answer of 5 keeps 5 characters.
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  LRESULT got = Send(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  // The answer is clamped so that a procedure claiming more than the length, or a negative count,
  // cannot grow the string or make it negative.
  buffer.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, length)));
  return buffer;
}

// ---------------------------------------------------------------------------------------------------
// Display

void SetDisplay(Display* display) {
  // Top-level windows report creation, limits and destruction to this display; with none set,
  // those reports are skipped.
  S().display = display;
}
Display* CurrentDisplay() {
  return S().display;
}

}  // namespace plat
