#include "win/window.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>
#include <set>

#include "win/gdi.h"
#include "win/qt_bridge.h"
#include "win/surface_widget.h"
#include "win/window_agent.h"

namespace platform::win {

namespace {

std::set<HWND>& registry() {
  static std::set<HWND> windows;
  return windows;
}

}  // namespace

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
  for (HWND hwnd : windows)
    if (liveWindow(hwnd)) fn(hwnd);
}

QColor backgroundColor(HWND hwnd) {
  COLORREF color = GetSysColor(COLOR_WINDOW);
  if (hwnd->background) {
    // Brushes report their colour through a 1x1 fill; the brush object is the layer's own.
    extern COLORREF brushColor(HBRUSH brush);
    color = brushColor(hwnd->background);
  }
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QImage& surfaceCovering(HWND hwnd, const QRect& rect) {
  QImage& surface = hwnd->surface;
  const int width = std::max({surface.width(), rect.right() + 1, 1});
  const int height = std::max({surface.height(), rect.bottom() + 1, 1});
  if (width != surface.width() || height != surface.height()) {
    // The layout of a 24-bit DIB's rows: frames go in and out of the surface by plain copies.
    QImage grown(width, height, QImage::Format_BGR888);
    grown.fill(backgroundColor(hwnd));
    if (!surface.isNull()) {
      QPainter painter(&grown);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(0, 0, surface);
    }
    surface = std::move(grown);
  }
  return surface;
}

void invalidate(HWND hwnd, const QRegion& region, bool erase) {
  if (!hwnd->drawing || region.isEmpty()) return;
  hwnd->invalid += region;
  hwnd->erasePending = hwnd->erasePending || erase;
  if (!hwnd->paintPosted && hwnd->agent) {
    hwnd->paintPosted = true;
    hwnd->agent->postPaintRequest();
  }
}

void deliverPaint(HWND hwnd) {
  if (!liveWindow(hwnd) || !hwnd->drawing || hwnd->inPaint) return;
  hwnd->paintPosted = false;
  if (hwnd->invalid.isEmpty()) return;
  hwnd->inPaint = true;
  SendMessageA(hwnd, WM_PAINT, 0, 0);
  if (liveWindow(hwnd)) {
    hwnd->inPaint = false;
    // A procedure that ignored WM_PAINT must not be asked again and again.
    if (!hwnd->invalid.isEmpty()) ValidateRect(hwnd, nullptr);
  }
}

}  // namespace platform::win

using namespace platform::win;

namespace {

// Where a child's widget goes: the parent's widget.
QWidget* parentWidgetFor(HWND parent) { return parent ? parent->widget.data() : nullptr; }

HWND finishCreation(HWND hwnd, const WindowSpec& spec) {
  registerWindow(hwnd);
  hwnd->agent = new WindowAgent(hwnd);
  if (hwnd->parent) hwnd->parent->children.push_back(hwnd);
  if (hwnd->widget) {
    hwnd->widget->installEventFilter(hwnd->agent);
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
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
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

void freeWindow(HWND hwnd) {
  unregisterWindow(hwnd);
  delete hwnd;
}

}  // namespace

namespace platform::win {

HWND createWindowAround(QWidget* widget, bool ownsWidget, const WindowSpec& spec) {
  HWND hwnd = newWindow(spec);
  hwnd->widget = widget;
  hwnd->ownsWidget = ownsWidget;
  if (widget && spec.name && *spec.name && widget->isWindow())
    widget->setWindowTitle(QString::fromUtf8(spec.name));
  return finishCreation(hwnd, spec);
}

HWND createDrawingWindow(const WindowSpec& spec, int x, int y, int width, int height) {
  HWND hwnd = newWindow(spec);
  hwnd->drawing = true;
  auto* widget = new SurfaceWidget(hwnd, parentWidgetFor(hwnd->parent));
  if (!hwnd->parent && spec.name) widget->setWindowTitle(QString::fromUtf8(spec.name));
  if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) widget->move(x, y);
  if (width != CW_USEDEFAULT && height != CW_USEDEFAULT && width > 0 && height > 0)
    widget->resize(width, height);
  hwnd->widget = widget;
  hwnd->ownsWidget = true;
  return finishCreation(hwnd, spec);
}

QWidget* widgetOf(HWND hwnd) {
  hwnd = liveWindow(hwnd);
  return hwnd ? hwnd->widget.data() : nullptr;
}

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

// ---- Dispatch and destruction ----

namespace {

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
  std::vector<HWND> children = hwnd->children;
  for (HWND child : children)
    if (liveWindow(child)) destroyTree(child);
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

  std::vector<HWND> all;
  std::function<void(HWND)> collect = [&](HWND h) {
    all.push_back(h);
    for (HWND child : h->children) collect(child);
  };
  collect(hwnd);
  if (hwnd->parent && registry().count(hwnd->parent)) {
    auto& siblings = hwnd->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
  }
  // Widgets: the top of the tree takes its children with it.
  QWidget* widget = hwnd->widget.data();
  for (HWND h : all) {
    h->destroyed = true;
    if (auto* surface = qobject_cast<SurfaceWidget*>(h->widget.data())) surface->detach();
    if (h->agent) {
      if (h->widget) h->widget->removeEventFilter(h->agent);
      h->agent->deleteLater();
      h->agent = nullptr;
    }
  }
  if (widget && hwnd->ownsWidget) {
    widget->hide();
    widget->deleteLater();
  }
  for (HWND h : all)
    if (h != hwnd && h->dispatchDepth == 0) freeWindow(h);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return liveWindow(hwnd) ? TRUE : FALSE; }

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!registry().count(hwnd) || (hwnd->destroyed && msg != WM_NCDESTROY)) return 0;
  DispatchScope scope(hwnd);
  if (!hwnd->proc) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return hwnd->proc(hwnd, msg, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  hwnd = liveWindow(hwnd);
  if (!hwnd || !hwnd->agent) return FALSE;
  hwnd->agent->postMessage(msg, wParam, lParam);
  return TRUE;
}
