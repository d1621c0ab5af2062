// The framework's test support: tests give the application a command line and end it between
// cases, so that one process can start the application many times; they say which lock keys are
// on, and read them from an X server of their own; they see which commands reached a window and
// what became of each. The lock keys are in lock_keys.cpp, the command log in command_log.cpp.
#pragma once

#include <string>
#include <vector>

#include "afx/command_observer.h"
#include "afx/lock_keys.h"

namespace platform::testing {

// The arguments ParseCommandLine reads, program name first.
void setCommandLine(const std::vector<std::string>& args);
// Destroys the main window and every document, deletes the templates and forgets the exit code,
// as the end of a process would; windows' deferred deletions are carried out.
void tearDownApplication();

// From now on the status bar reads these lock keys, until stopScriptingLockKeys.
void scriptLockKeys(const platform::afx::LockKeyState& keys);
void stopScriptingLockKeys();
// The lock keys of the X server `displayName` names (NULL: the DISPLAY variable's), read over a
// connection of its own; all unknown when it cannot be reached or this build has no X11.
platform::afx::LockKeyState lockKeysOfDisplay(const char* displayName);

using platform::afx::CommandOutcome;

struct CommandRecord {
  HWND window = nullptr;
  UINT id = 0;
  CommandOutcome outcome = CommandOutcome::Carried;
};

// While the log lives, every command that reaches a window is recorded as it is done with (so a
// command sent while another ran comes before that one). One log at a time.
class CommandLog final : private platform::afx::CommandObserver {
 public:
  CommandLog();
  ~CommandLog();
  CommandLog(const CommandLog&) = delete;
  CommandLog& operator=(const CommandLog&) = delete;

  const std::vector<CommandRecord>& records() const { return m_records; }
  // The records of commands that reached this window.
  std::vector<CommandRecord> recordsOf(HWND window) const;
  void clear() { m_records.clear(); }

 private:
  void commandDone(HWND hWnd, UINT nID, CommandOutcome outcome) override;
  std::vector<CommandRecord> m_records;
};

const char* nameOf(CommandOutcome outcome);

}  // namespace platform::testing
