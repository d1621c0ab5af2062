/*
 * Forwards command outcomes to at most one observer, held in a process-wide pointer.
 */
#include "afx/command_observer.h"

namespace platform::afx {

namespace {
// Not owned: clear it before the observer is destroyed.
CommandObserver* g_observer = nullptr;
}  // namespace

void setCommandObserver(CommandObserver* observer) { g_observer = observer; }

void tellCommandDone(HWND hWnd, UINT nID, CommandOutcome outcome) {
  if (g_observer) g_observer->commandDone(hWnd, nID, outcome);
}

}  // namespace platform::afx
