// The toggles of the keyboard's lock keys, for the status bar's indicator panes. Under X11 they
// are the X server's keyboard indicators; a platform that does not tell (offscreen) leaves them
// unknown. Another source can be installed (the tests' scripted keys). Internal to the framework.
#pragma once

#include <optional>

struct _XDisplay;  // Xlib's Display

namespace platform::afx {

struct LockKeyState {
  std::optional<bool> caps;
  std::optional<bool> num;
  std::optional<bool> scroll;
};

class LockKeySource {
 public:
  virtual LockKeyState lockKeys() = 0;

 protected:
  ~LockKeySource() = default;
};

// NULL: the running application's platform.
void setLockKeySource(LockKeySource* source);

// The lock keys as the installed source, or else the running application's platform, tells them.
LockKeyState currentLockKeys();

// The indicators of an open X connection; all unknown when its keyboard map names none of them,
// or when this build has no X11.
LockKeyState lockKeysOfX11(_XDisplay* display);

}  // namespace platform::afx
