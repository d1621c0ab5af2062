// The framework's process-wide state: the application object, the permanent map from window
// handles to window objects, the message being handled, open modal dialogs and the command line.
// Internal to the framework.
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

class CWinApp;
class CWnd;

namespace platform::afx {

struct CurrentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

CWinApp*& currentApp();
CWnd* windowFromHandle(HWND hwnd);
void mapWindow(HWND hwnd, CWnd* wnd);
void unmapWindow(HWND hwnd);

// The window object whose window is being created: the first message of the new handle
// attaches it.
CWnd*& windowBeingCreated();

CurrentMessage& currentMessage();

// Modal dialogs being run, innermost last: a framework message box is owned by the innermost.
std::vector<HWND>& modalOwners();

// The process's arguments, as given to the framework's entry.
std::vector<std::string>& commandLine();
void setProcessArguments(int argc, char** argv);
// The Qt application, made on first need with the process's arguments: printing the usage or
// the version needs no display.
void ensureApplication();

}  // namespace platform::afx
