// Who hears of the commands that reach a window (menu items, keys, buttons): nobody, unless an
// observer is installed (the tests' command log). Internal to the framework.
#pragma once

#include "win/types.h"

namespace platform::afx {

// What became of a command at the window it reached.
enum class CommandOutcome {
  Carried,    // a handler on the command route took it
  Unhandled,  // enabled, but no handler took it
  Disabled,   // dropped unseen, as its greyed item would be
};

class CommandObserver {
 public:
  // Told once the command is done with, so the commands it sent meanwhile are told first. The
  // window may no longer exist: hWnd is only a name.
  virtual void commandDone(HWND hWnd, UINT nID, CommandOutcome outcome) = 0;

 protected:
  ~CommandObserver() = default;
};

// NULL: nobody hears.
void setCommandObserver(CommandObserver* observer);

// What a window's command handling tells the installed observer, if any.
void tellCommandDone(HWND hWnd, UINT nID, CommandOutcome outcome);

}  // namespace platform::afx
