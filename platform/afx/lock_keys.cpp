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

std::function<LockKeyState()>& testSource() {
  static std::function<LockKeyState()> source;
  return source;
}

#ifdef DUVO_READ_X11_INDICATORS
// One indicator by its name in the server's keyboard map; unknown when the map has none.
std::optional<bool> namedIndicator(Display* display, const char* name) {
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) return std::nullopt;
  Bool on = False;
  if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return std::nullopt;
  return on != False;
}

LockKeyState indicatorsOf(Display* display) {
  LockKeyState state;
  state.caps = namedIndicator(display, "Caps Lock");
  state.num = namedIndicator(display, "Num Lock");
  state.scroll = namedIndicator(display, "Scroll Lock");
  return state;
}
#endif

}  // namespace

LockKeyState currentLockKeys() {
  if (testSource()) return testSource()();
#ifdef DUVO_READ_X11_INDICATORS
  if (auto* app = qGuiApp)
    if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
      if (Display* display = x11->display()) return indicatorsOf(display);
#endif
  return {};
}

LockKeyState lockKeysOfDisplay([[maybe_unused]] const char* displayName) {
#ifdef DUVO_READ_X11_INDICATORS
  Display* display = XOpenDisplay(displayName);
  if (!display) return {};
  const LockKeyState state = indicatorsOf(display);
  XCloseDisplay(display);
  return state;
#else
  return {};
#endif
}

void setLockKeySource(std::function<LockKeyState()> source) { testSource() = std::move(source); }

}  // namespace platform::afx
