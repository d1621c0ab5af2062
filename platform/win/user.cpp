// Window classes, creation, properties, invalidation and the message loop.
#include <QApplication>
#include <QWidget>
#include <cstring>
#include <map>

#include "win/gdi.h"
#include "win/qt_bridge.h"
#include "win/window.h"

using namespace platform::win;

namespace {

struct RegisteredClass {
  WNDCLASSA wc;
  std::string name;
};

// Built on first use, so registration does not depend on the order in which globals are
// initialised.
std::map<std::string, RegisteredClass>& classes() {
  static std::map<std::string, RegisteredClass> registered;
  return registered;
}

// RECT excludes its right and bottom edges while QRect's corners are inclusive: {0, 0, 10, 10}
// becomes corners (0, 0) and (9, 9), 10 pixels each way.
QRect toQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

QRect clientRect(HWND hwnd) {
  return hwnd->widget ? QRect(QPoint(0, 0), hwnd->widget->size()) : QRect();
}

}  // namespace

// Registering a name again replaces its entry; windows already created keep the procedure and
// brush they were given.
BOOL RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName) return FALSE;
  RegisteredClass entry{*wc, wc->lpszClassName};
  // The caller's string may be gone after this call, so its pointer must not stay in the stored
  // copy.
  entry.wc.lpszClassName = nullptr;  // the map's key is the name from now on
  classes()[entry.name] = entry;
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
  if (!className || !wc) return FALSE;
  auto it = classes().find(className);
  if (it == classes().end()) return FALSE;
  *wc = it->second.wc;
  // Points into the map's own key, which stays put when other classes are added.
  wc->lpszClassName = it->first.c_str();
  return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE, LPVOID param) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, className, &wc)) return nullptr;
  // No parent is fine, but a parent that is no longer live refuses the creation.
  if (parent && !liveWindow(parent)) return nullptr;
  WindowSpec spec;
  spec.proc = wc.lpfnWndProc;
  spec.classStyle = wc.style;
  spec.background = wc.hbrBackground;
  spec.style = style;
  spec.exStyle = exStyle;
  spec.parent = parent;
  // The menu argument doubles as the control id, and only for child windows; others get id 0.
  spec.id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<intptr_t>(menuOrId)) : 0;
  spec.name = windowName ? windowName : "";
  spec.className = className;
  spec.createParam = param;
  return createDrawingWindow(spec, x, y, width, height);
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return 0;
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    // Even with nothing drawn, BeginPaint empties the invalid region and sends any erase still
    // owed, so the window ends up valid with its background filled.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      RECT rc;
      GetClientRect(hwnd, &rc);
      // The paint DC is clipped to the invalid region, so this fills only what must be erased.
      if (hwnd->background) {
        FillRect(hdc, &rc, hwnd->background);
        return 1;
      }
      // Zero tells BeginPaint that nobody erased, and it then sets fErase for the painter.
      return 0;
    }
    // A procedure that wants to keep its window open must handle WM_CLOSE itself and not pass it
    // on here.
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    default:
      return 0;
  }
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return 0;
  switch (index) {
    case GWLP_USERDATA: return hwnd->userData;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(hwnd->proc);
    case GWLP_ID: return hwnd->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(hwnd->style);
    default: return 0;
  }
}

// Returns the value before the change, or 0 for a dead window or unknown index, so 0 alone does
// not show failure. Setting the style changes only the stored number; the widget is not touched
// here.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return 0;
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  switch (index) {
    case GWLP_USERDATA: hwnd->userData = value; break;
    case GWLP_WNDPROC: hwnd->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_ID: hwnd->id = static_cast<int>(value); break;
    case GWL_STYLE: hwnd->style = static_cast<DWORD>(value); break;
    default: return 0;
  }
  return old;
}

HWND GetParent(HWND hwnd) {
  hwnd = liveWindow(hwnd);
  return hwnd ? liveWindow(hwnd->parent) : nullptr;
}

// Searches direct children only; with duplicate ids the first live one in the list wins.
HWND GetDlgItem(HWND hwnd, int id) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return nullptr;
  for (HWND child : hwnd->children)
    if (liveWindow(child) && child->id == id) return child;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  hwnd = liveWindow(hwnd);
  return hwnd ? hwnd->id : 0;
}

// The result is whether the window was visible before, not whether the command worked.
BOOL ShowWindow(HWND hwnd, int cmd) {
  hwnd = liveWindow(hwnd);
  if (!hwnd || !hwnd->widget) return FALSE;
  QWidget* w = hwnd->widget;
  const BOOL wasVisible = w->isVisible();
  switch (cmd) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: w->showMinimized(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_RESTORE: w->showNormal(); break;
    default: w->show(); break;
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  QWidget* w = widgetOf(hwnd);
  return w && w->isVisible();
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  QWidget* w = widgetOf(hwnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = !w->isEnabled();
  w->setEnabled(enable != FALSE);
  // WM_ENABLE goes out only on a real change: enabling a disabled window compares 1 with true,
  // disabling an enabled one 0 with false. Repeating the current state sends nothing.
  if (wasDisabled == (enable != FALSE)) SendMessageA(hwnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

// A nonzero modalDepth on the top-level window makes everything inside it report disabled, even
// where the widget itself is still enabled.
BOOL IsWindowEnabled(HWND hwnd) {
  QWidget* w = widgetOf(hwnd);
  return w && w->isEnabled() && liveWindow(topLevelOf(hwnd))->modalDepth == 0;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  QWidget* w = widgetOf(hwnd);
  if (!w) return FALSE;
  w->setWindowTitle(QString::fromUtf8(text ? text : ""));
  return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  QWidget* w = widgetOf(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  const QByteArray text = w->windowTitle().toUtf8();
  // Sizes are UTF-8 bytes and one is kept for the terminator: "window" into a buffer of 5 gives
  // "wind" and returns 4.
  const int n = std::min<int>(text.size(), size - 1);
  std::memcpy(buffer, text.constData(), n);
  buffer[n] = '\0';
  return n;
}

// Leaves out the terminator, so a buffer for GetWindowTextA needs one byte more.
int GetWindowTextLengthA(HWND hwnd) {
  QWidget* w = widgetOf(hwnd);
  return w ? static_cast<int>(w->windowTitle().toUtf8().size()) : 0;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  hwnd = liveWindow(hwnd);
  if (!hwnd || !rect) return FALSE;
  const QRect r = clientRect(hwnd);
  *rect = RECT{0, 0, r.width(), r.height()};
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  QWidget* w = widgetOf(hwnd);
  if (!w) return FALSE;
  w->setGeometry(x, y, width, height);
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  // Must be read before the focus moves, or the new window would be returned as the previous one.
  HWND previous = GetFocus();
  if (QWidget* w = widgetOf(hwnd)) w->setFocus(Qt::OtherFocusReason);
  return previous;
}

// Focus may sit on a widget inside a window; windowOf then climbs to the nearest ancestor that has
// one.
HWND GetFocus() { return windowOf(QApplication::focusWidget()); }

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return FALSE;
  const QRect client = clientRect(hwnd);
  // No rectangle means the whole client area. One entirely outside it becomes empty, and
  // invalidate then asks for no paint.
  invalidate(hwnd, rect ? toQRect(*rect).intersected(client) : client, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return FALSE;
  if (rect)
    hwnd->invalid -= toQRect(*rect);
  else
    hwnd->invalid = QRegion();
  // While part of the window is still invalid, the erase it was promised stays pending.
  if (hwnd->invalid.isEmpty()) hwnd->erasePending = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return FALSE;
  const QRect r = hwnd->invalid.boundingRect();
  // Built from width and height because QRect::right() is the last pixel inside, one short of
  // RECT's edge.
  if (rect) *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return !r.isEmpty();
}

// Paints before returning instead of waiting for the posted request; a window with nothing invalid
// gets no WM_PAINT.
BOOL UpdateWindow(HWND hwnd) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return FALSE;
  deliverPaint(hwnd);
  return TRUE;
}

// The code given here becomes the return value of RunMessageLoop.
void PostQuitMessage(int exitCode) { QCoreApplication::exit(exitCode); }

int RunMessageLoop() { return QApplication::exec(); }
