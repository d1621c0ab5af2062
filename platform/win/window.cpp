// Windows: classes, the registry of live windows, creation, destruction, message dispatch and
// the message loop.
//
// Messages are sent synchronously to the window's procedure. A window destroyed while one of its
// messages is being handled is no longer found at once, and freed when that message returns.
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <map>
#include <set>

#include "win/gdi.h"
#include "win/qt_bridge.h"
#include "win/surface_widget.h"
#include "win/window.h"
#include "win/window_agent.h"

using namespace platform::win;

namespace {

// The class is copied by value, so its pointer members still point to the registrant's data; only
// the class name gets storage of its own here.
struct RegisteredClass {
  WNDCLASSA wc;
  std::string name;
};

std::map<std::string, RegisteredClass>& classes() {
  static std::map<std::string, RegisteredClass> registered;
  return registered;
}

std::set<HWND>& registry() {
  static std::set<HWND> windows;
  return windows;
}

}  // namespace

namespace platform::win {

// The pointer is looked up before it is dereferenced, because a caller may hold the handle of a
// window that has already been freed. A window marked destroyed but still waiting for its last
// message to return also counts as gone.
HWND liveWindow(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& windows = registry();
  auto it = windows.find(hwnd);
  if (it == windows.end() || (*it)->destroyed) return nullptr;
  return hwnd;
}

void registerWindow(HWND hwnd) { registry().insert(hwnd); }
void unregisterWindow(HWND hwnd) { registry().erase(hwnd); }
size_t windowCount() {
  return std::count_if(registry().begin(), registry().end(), [](HWND h) { return !h->destroyed; });
}

void forEachWindow(const std::function<void(HWND)>& fn) {
  // Copy first: the function may create or destroy windows.
  std::vector<HWND> windows(registry().begin(), registry().end());
  // An earlier call of the function may have destroyed a window in the copy, so each one is looked
  // up again before its turn.
  for (HWND hwnd : windows)
    if (liveWindow(hwnd)) fn(hwnd);
}

}  // namespace platform::win

BOOL RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName) return FALSE;
  RegisteredClass entry{*wc, wc->lpszClassName};
  entry.wc.lpszClassName = nullptr;  // the map's key is the name from now on
  // Registering a name again replaces the entry. Windows that already exist keep their procedure,
  // style and background, which were copied into them at creation.
  classes()[entry.name] = entry;
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
  if (!className || !wc) return FALSE;
  auto it = classes().find(className);
  if (it == classes().end()) return FALSE;
  *wc = it->second.wc;
  // This points to the map's key, which stays valid because entries are never removed and a map
  // does not move its nodes.
  wc->lpszClassName = it->first.c_str();
  return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE, LPVOID param) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, className, &wc)) return nullptr;
  // A parent that was given but is no longer alive fails the call. Going on would turn the
  // intended child into a top-level window.
  if (parent && !liveWindow(parent)) return nullptr;
  WindowSpec spec;
  spec.proc = wc.lpfnWndProc;
  spec.classStyle = wc.style;
  spec.background = wc.hbrBackground;
  spec.style = style;
  spec.exStyle = exStyle;
  spec.parent = parent;
  // The same argument is a control id only for a child: with WS_CHILD, a handle cast from 101
  // gives id 101, and without it the id is 0.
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
    // finishCreation takes 0 as a refusal, so a procedure that passes this message on must get a
    // nonzero answer for its window to come into being.
    case WM_NCCREATE: return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // The paint DC arrives in wParam. The result says whether the background was filled: 1 with a
    // class brush, 0 without one, which leaves the erasing to the painter.
    case WM_ERASEBKGND: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      RECT rc;
      GetClientRect(hwnd, &rc);
      // The paint DC is clipped to the invalid region, so this fills only what must be erased.
      if (hwnd->background) {
        FillRect(hdc, &rc, hwnd->background);
        return 1;
      }
      return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    default: return 0;
  }
}

namespace {

// Where a child's widget goes: the parent's widget.
QWidget* parentWidgetFor(HWND parent) { return parent ? parent->widget.data() : nullptr; }

// Common end of both creation paths. The window is registered and linked to its parent before the
// first message, since SendMessageA ignores unregistered handles and the procedure may already
// look up its parent or create children.
HWND finishCreation(HWND hwnd, const WindowSpec& spec) {
  registerWindow(hwnd);
  hwnd->agent = new WindowAgent(hwnd);
  if (hwnd->parent) hwnd->parent->children.push_back(hwnd);
  if (hwnd->widget) {
    hwnd->widget->installEventFilter(hwnd->agent);
    // Recording the size now keeps the first resize event from being reported as a change when the
    // widget still has its initial size.
    hwnd->lastSize = hwnd->widget->size();
  }
  CREATESTRUCTA cs{};
  cs.lpCreateParams = spec.createParam;
  cs.hwndParent = spec.parent;
  cs.hMenu = reinterpret_cast<HMENU>(static_cast<intptr_t>(spec.id));
  if (hwnd->widget) {
    cs.x = hwnd->widget->x();
    cs.y = hwnd->widget->y();
    cs.cx = hwnd->widget->width();
    cs.cy = hwnd->widget->height();
  }
  cs.style = static_cast<LONG>(spec.style);
  cs.lpszName = spec.name;
  cs.lpszClass = spec.className;
  cs.dwExStyle = spec.exStyle;
  // A 0 from WM_NCCREATE skips WM_CREATE altogether. Either refusal goes through DestroyWindow, so
  // the procedure still gets its destruction messages and can release what it had set up.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The procedure may have destroyed its own window during these messages, and the object may be
  // freed by now, so only the lookup may touch the handle.
  if (!liveWindow(hwnd)) return nullptr;
  if ((spec.style & WS_VISIBLE) && hwnd->widget) hwnd->widget->show();
  return hwnd;
}

HWND newWindow(const WindowSpec& spec) {
  HWND hwnd = new HWND__;
  hwnd->proc = spec.proc;
  hwnd->classStyle = spec.classStyle;
  hwnd->background = spec.background;
  hwnd->style = spec.style;
  hwnd->exStyle = spec.exStyle;
  hwnd->parent = liveWindow(spec.parent);
  hwnd->id = spec.id;
  hwnd->className = spec.className ? spec.className : "";
  return hwnd;
}

// Unregistering comes before the delete so that no lookup can find a pointer to a freed object.
void freeWindow(HWND hwnd) {
  unregisterWindow(hwnd);
  delete hwnd;
}

}  // namespace

namespace platform::win {

// Wraps an existing widget. With ownsWidget false, DestroyWindow leaves that widget in place and
// only takes its event filter off. An empty name keeps the title the widget already has.
HWND createWindowAround(QWidget* widget, bool ownsWidget, const WindowSpec& spec) {
  HWND hwnd = newWindow(spec);
  hwnd->widget = widget;
  hwnd->ownsWidget = ownsWidget;
  if (widget && spec.name && *spec.name && widget->isWindow()) widget->setWindowTitle(QString::fromUtf8(spec.name));
  return finishCreation(hwnd, spec);
}

HWND createDrawingWindow(const WindowSpec& spec, int x, int y, int width, int height) {
  HWND hwnd = newWindow(spec);
  hwnd->drawing = true;
  auto* widget = new SurfaceWidget(hwnd, parentWidgetFor(hwnd->parent));
  if (!hwnd->parent && spec.name) widget->setWindowTitle(QString::fromUtf8(spec.name));
  // One CW_USEDEFAULT coordinate is enough to leave the whole position to Qt: x = 10 with a
  // default y does not move the widget. The size works likewise, and zero or negative values also
  // keep the default.
  if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) widget->move(x, y);
  if (width != CW_USEDEFAULT && height != CW_USEDEFAULT && width > 0 && height > 0) widget->resize(width, height);
  hwnd->widget = widget;
  hwnd->ownsWidget = true;
  return finishCreation(hwnd, spec);
}

QWidget* widgetOf(HWND hwnd) {
  hwnd = liveWindow(hwnd);
  return hwnd ? hwnd->widget.data() : nullptr;
}

// Walks from the widget up through its parents, so a widget inside a control gives the innermost
// enclosing window. NULL when no ancestor belongs to a window, or for a null widget.
HWND windowOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    HWND found = nullptr;
    forEachWindow([&](HWND hwnd) {
      if (!found && hwnd->widget == w) found = hwnd;
    });
    if (found) return found;
  }
  return nullptr;
}

HWND topLevelOf(HWND hwnd) {
  hwnd = liveWindow(hwnd);
  while (hwnd && liveWindow(hwnd->parent)) hwnd = hwnd->parent;
  return hwnd;
}

}  // namespace platform::win

namespace {

// Counts the calls at work on a window and frees it when the last one ends. If WM_CLOSE reaches
// the default handling, SendMessageA makes the depth 1 and DestroyWindow makes it 2; leaving
// DestroyWindow gives 1, and the object is freed only when SendMessageA returns and the count
// reaches 0.
struct DispatchScope {
  explicit DispatchScope(HWND hwnd) : m_hwnd(hwnd) { ++m_hwnd->dispatchDepth; }
  ~DispatchScope() {
    if (--m_hwnd->dispatchDepth == 0 && m_hwnd->destroyed) freeWindow(m_hwnd);
  }
  HWND m_hwnd;
};

void destroyTree(HWND hwnd) {
  // WM_DESTROY goes to the parent first, then to its children; WM_NCDESTROY children first.
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  // A copy, because a child's handler may destroy siblings and so change the list during the loop;
  // the lookup below skips those already gone.
  std::vector<HWND> children = hwnd->children;
  for (HWND child : children)
    if (liveWindow(child)) destroyTree(child);
  // Killing the timers after WM_DESTROY also catches any that its handler started.
  killAllTimers(hwnd);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  hwnd = liveWindow(hwnd);
  if (!hwnd) return FALSE;
  // Keep the objects alive while messages of the tree are sent.
  DispatchScope keep(hwnd);
  destroyTree(hwnd);

  // The tree is collected only after the messages, since handlers may have added or destroyed
  // children meanwhile.
  std::vector<HWND> all;
  std::function<void(HWND)> collect = [&](HWND h) {
    all.push_back(h);
    for (HWND child : h->children) collect(child);
  };
  collect(hwnd);
  if (hwnd->parent && registry().count(hwnd->parent)) {
    auto& siblings = hwnd->parent->children;
    // Without this unlinking the parent would keep a pointer to a freed window and follow it in
    // its own destruction.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
  }
  // Widgets: the top of the tree takes its children with it.
  QWidget* widget = hwnd->widget.data();
  for (HWND h : all) {
    h->destroyed = true;
    // The widget is deleted later than the window object may be, so the surface has to let go of
    // its handle now.
    if (auto* surface = qobject_cast<SurfaceWidget*>(h->widget.data())) surface->detach();
    if (h->agent) {
      if (h->widget) h->widget->removeEventFilter(h->agent);
      // Deferred, because this call may have come from the agent's own event handling, for example
      // a posted message whose handler destroys the window.
      h->agent->deleteLater();
      h->agent = nullptr;
    }
  }
  if (widget && hwnd->ownsWidget) {
    widget->hide();
    widget->deleteLater();
  }
  // Descendants with a message in progress are left to their own DispatchScope, and the root is
  // left to keep, which still counts it here.
  for (HWND h : all)
    if (h != hwnd && h->dispatchDepth == 0) freeWindow(h);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return liveWindow(hwnd) ? TRUE : FALSE; }

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The registry is checked first, so a stale handle gives 0 without being dereferenced.
  if (!registry().count(hwnd) || (hwnd->destroyed && msg != WM_NCDESTROY)) return 0;
  DispatchScope scope(hwnd);
  if (!hwnd->proc) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return hwnd->proc(hwnd, msg, wParam, lParam);
}

// The message is queued on the agent and reaches the procedure through SendMessageA later. TRUE
// means only that it was queued: if the window is destroyed first, it is dropped.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  hwnd = liveWindow(hwnd);
  if (!hwnd || !hwnd->agent) return FALSE;
  hwnd->agent->postMessage(msg, wParam, lParam);
  return TRUE;
}

// Returns at once; the loop ends when control gets back to it, and RunMessageLoop then returns
// this code.
void PostQuitMessage(int exitCode) { QCoreApplication::exit(exitCode); }

int RunMessageLoop() { return QApplication::exec(); }
