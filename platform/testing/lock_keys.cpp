// Scripted lock keys: a LockKeySource that tells what the test last said.
#include "afx/lock_keys.h"
#include "testing/framework_testing.h"

#ifdef DUVO_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace platform::testing {

namespace {

class ScriptedLockKeys final : public platform::afx::LockKeySource {
 public:
  platform::afx::LockKeyState lockKeys() override { return m_keys; }
  platform::afx::LockKeyState m_keys;
};

// Built on first use and kept until the program ends, so the pointer handed to setLockKeySource
// stays valid between tests.
ScriptedLockKeys& scripted() {
  static ScriptedLockKeys source;
  return source;
}

}  // namespace

void scriptLockKeys(const platform::afx::LockKeyState& keys) {
  // The keys are set before the source is installed, so its first reading is already the scripted
  // one.
  scripted().m_keys = keys;
  platform::afx::setLockKeySource(&scripted());
}

void stopScriptingLockKeys() { platform::afx::setLockKeySource(nullptr); }

platform::afx::LockKeyState lockKeysOfDisplay([[maybe_unused]] const char* displayName) {
#ifdef DUVO_HAVE_X11
  Display* display = XOpenDisplay(displayName);
  // Nothing was opened, so there is nothing to close on this path.
  if (!display) return {};
  const platform::afx::LockKeyState state = platform::afx::lockKeysOfX11(display);
  XCloseDisplay(display);
  return state;
#else
  return {};
#endif
}

}  // namespace platform::testing
