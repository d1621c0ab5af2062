// Window properties: the long values, parent and children, showing, enabling, the title text,
// the client rectangle, position and focus. A window that is not alive has none of them: the
// calls answer 0, FALSE or NULL for it.
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "win/qt_bridge.h"
#include "win/window.h"

using namespace platform::win;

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

// Returns the previous value; an unsupported index changes nothing and gives 0. A new procedure
// takes effect with the next message, while a new style only changes the stored bits and not the
// widget.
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

// Searches direct children only, in creation order, so the first of several with the same id wins.
HWND GetDlgItem(HWND hwnd, int id) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return nullptr;
  for (HWND child : hwnd->children)
    if (liveWindow(child) && child->id == id) return child;
  return nullptr;
}

// The result tells whether the window was visible before, not whether the command worked.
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
  // WM_ENABLE is sent only on a real change. Disabling an enabled window compares 0 with 0 and
  // sends it; enabling an enabled one compares 0 with 1 and does not.
  if (wasDisabled == (enable != FALSE)) SendMessageA(hwnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  QWidget* w = widgetOf(hwnd);
  // An open modal counts against the whole tree: a child reports disabled while its top-level
  // window has a modalDepth above 0, even if its own widget is enabled.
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
  // The size counts UTF-8 bytes including the terminator: "Recorder" with size 5 stores "Reco" and
  // returns 4.
  const int n = std::min<int>(text.size(), size - 1);
  std::memcpy(buffer, text.constData(), n);
  buffer[n] = '\0';
  return n;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  hwnd = liveWindow(hwnd);
  if (!hwnd || !rect) return FALSE;
  // A window without a widget succeeds with an empty rectangle.
  const QRect r = clientRect(hwnd);
  *rect = RECT{0, 0, r.width(), r.height()};
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  // Read before the focus moves, otherwise the new window would be returned. A dead or NULL handle
  // leaves the focus where it is.
  HWND previous = GetFocus();
  if (QWidget* w = widgetOf(hwnd)) w->setFocus(Qt::OtherFocusReason);
  return previous;
}

// The focus may be on a widget inside a window, so the nearest enclosing window is the answer, or
// NULL when nothing has the focus.
HWND GetFocus() { return windowOf(QApplication::focusWidget()); }
