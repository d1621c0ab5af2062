#include "afx/lock_keys.h"

#include <QGuiApplication>

// Xlib's macros (None, Bool, Status...) clash with Qt's names: its headers come last.
#if defined(DUVO_HAVE_X11) && QT_CONFIG(xcb)
#define DUVO_READ_X11_INDICATORS 1
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace platform::afx {

namespace {

LockKeySource* g_source = nullptr;

#ifdef DUVO_READ_X11_INDICATORS
// One indicator by its name in the server's keyboard map; unknown when the map has none.
std::optional<bool> namedIndicator(Display* display, const char* name) {
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) return std::nullopt;
  Bool on = False;
  if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return std::nullopt;
  return on != False;
}
#endif

}  // namespace

void setLockKeySource(LockKeySource* source) { g_source = source; }

LockKeyState currentLockKeys() {
  if (g_source) return g_source->lockKeys();
#ifdef DUVO_READ_X11_INDICATORS
  if (auto* app = qGuiApp)
    if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
      if (Display* display = x11->display()) return lockKeysOfX11(display);
#endif
  return {};
}

LockKeyState lockKeysOfX11([[maybe_unused]] _XDisplay* display) {
  LockKeyState state;
#ifdef DUVO_READ_X11_INDICATORS
  state.caps = namedIndicator(display, "Caps Lock");
  state.num = namedIndicator(display, "Num Lock");
  state.scroll = namedIndicator(display, "Scroll Lock");
#endif
  return state;
}

}  // namespace platform::afx
