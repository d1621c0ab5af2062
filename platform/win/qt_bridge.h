// What the rest of the platform layer (the framework, the video services) needs of windows that
// the tool's calls do not offer: the Qt widget behind a window, windows around existing widgets,
// and the application object. Modal dialogs are in win/modal.h. Never included by the tool.
#pragma once

#include "win/user.h"

class QApplication;
class QWidget;

namespace platform::win {

// Creates the application object once (with the given arguments), configured for this layer.
QApplication& ensureApplication(int& argc, char** argv);
QApplication& ensureApplication();
// Destroys the application object made by ensureApplication, if any. Call it before main
// returns: Qt's own globals that were first used after the application was made are destroyed
// before exit handlers run, and tearing the application down after them crashes.
void destroyApplication();

struct WindowSpec {
  WNDPROC proc = nullptr;
  UINT classStyle = 0;          // CS_HREDRAW | CS_VREDRAW: a size change repaints everything
  HBRUSH background = nullptr;  // used by the default WM_ERASEBKGND
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  int id = 0;
  const char* name = "";
  const char* className = "";
  LPVOID createParam = nullptr;
};

// Makes a window of an existing widget (a frame, a bar, a dialog) and sends WM_NCCREATE and
// WM_CREATE. The window owns the widget when ownsWidget is true. NULL when creation was refused
// (the widget is then deleted if owned).
HWND createWindowAround(QWidget* widget, bool ownsWidget, const WindowSpec& spec);
// Makes a drawing window (a retained surface that paints through WM_PAINT).
HWND createDrawingWindow(const WindowSpec& spec, int x, int y, int width, int height);

QWidget* widgetOf(HWND hwnd);
HWND windowOf(const QWidget* widget);  // the window of this widget or of its nearest ancestor
HWND topLevelOf(HWND hwnd);

}  // namespace platform::win
