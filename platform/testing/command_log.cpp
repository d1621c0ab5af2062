// The command log: the installed CommandObserver while it lives.
#include <cassert>

#include "testing/framework_testing.h"

namespace platform::testing {

namespace {
bool g_logLiving = false;
}  // namespace

CommandLog::CommandLog() {
  // Checked before the observer is replaced; with NDEBUG defined the check vanishes and a second
  // log would take over.
  assert(!g_logLiving && "one command log at a time");
  g_logLiving = true;
  platform::afx::setCommandObserver(this);
}

CommandLog::~CommandLog() {
  // Leaves no observer installed, rather than bringing back an earlier one.
  platform::afx::setCommandObserver(nullptr);
  g_logLiving = false;
}

void CommandLog::commandDone(HWND hWnd, UINT nID, CommandOutcome outcome) { m_records.push_back({hWnd, nID, outcome}); }

// Compares handle values only, so records of a window already destroyed can still be fetched.
std::vector<CommandRecord> CommandLog::recordsOf(HWND window) const {
  std::vector<CommandRecord> result;
  for (const CommandRecord& record : m_records)
    if (record.window == window) result.push_back(record);
  return result;
}

const char* nameOf(CommandOutcome outcome) {
  switch (outcome) {
    case CommandOutcome::Carried: return "carried";
    case CommandOutcome::Unhandled: return "unhandled";
    case CommandOutcome::Disabled: return "disabled";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

}  // namespace platform::testing
