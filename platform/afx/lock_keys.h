// The toggles of the keyboard's lock keys, for the status bar's indicator panes. Under X11 they
// are the X server's keyboard indicators; a platform that does not tell (offscreen) leaves them
// unknown. Internal to the framework.
#pragma once

#include <functional>
#include <optional>

namespace platform::afx {

struct LockKeyState {
  std::optional<bool> caps;
  std::optional<bool> num;
  std::optional<bool> scroll;
};

// The lock keys as the running application's platform tells them (or as a test says).
LockKeyState currentLockKeys();

// The lock keys of the X server `displayName` names (NULL: the DISPLAY variable's), read over a
// connection of its own; all unknown when it cannot be reached or this build has no X11.
LockKeyState lockKeysOfDisplay(const char* displayName);

// Replaces the platform as the source of currentLockKeys; an empty function restores it.
void setLockKeySource(std::function<LockKeyState()> source);

}  // namespace platform::afx
