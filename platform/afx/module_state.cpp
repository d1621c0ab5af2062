/*
 * Holds the process-wide state in function-local statics, so each piece is built on first use,
 * even from another file's static initialiser. Accessors that return references let callers
 * replace the value as well as read it.
 */
#include "afx/module_state.h"

#include <unordered_map>

#include "win/qt_bridge.h"

namespace platform::afx {

namespace {
std::unordered_map<HWND, CWnd*>& windowMap() {
  static std::unordered_map<HWND, CWnd*> map;
  return map;
}
}  // namespace

CWinApp*& currentApp() {
  static CWinApp* app = nullptr;
  return app;
}

CWnd* windowFromHandle(HWND hwnd) {
  // Uses find rather than operator[], so that asking for an unknown handle adds no entry.
  auto it = windowMap().find(hwnd);
  return it == windowMap().end() ? nullptr : it->second;
}

void mapWindow(HWND hwnd, CWnd* wnd) { windowMap()[hwnd] = wnd; }
void unmapWindow(HWND hwnd) { windowMap().erase(hwnd); }

CWnd*& windowBeingCreated() {
  static CWnd* wnd = nullptr;
  return wnd;
}

CurrentMessage& currentMessage() {
  static CurrentMessage current;
  return current;
}

std::vector<HWND>& modalOwners() {
  static std::vector<HWND> owners;
  return owners;
}

std::vector<std::string>& commandLine() {
  static std::vector<std::string> args;
  return args;
}

namespace {
int g_argc = 0;
char** g_argv = nullptr;
}  // namespace

void setProcessArguments(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  // commandLine gets copies of the strings, while g_argv keeps the caller's array, which must
  // still be valid when ensureApplication runs.
  commandLine().assign(argv, argv + argc);
}

void ensureApplication() {
  if (g_argv)
    platform::win::ensureApplication(g_argc, g_argv);
  else
    platform::win::ensureApplication();
}

}  // namespace platform::afx
