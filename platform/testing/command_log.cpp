// The command log: a CommandObserver that appends to the living log's records.
#include <cassert>

#include "testing/framework_testing.h"

namespace platform::testing {

namespace {

class Recorder final : public platform::afx::CommandObserver {
 public:
  void commandDone(HWND hWnd, UINT nID, CommandOutcome outcome) override {
    if (m_records) m_records->push_back({hWnd, nID, outcome});
  }
  std::vector<CommandRecord>* m_records = nullptr;
};

Recorder& recorder() {
  static Recorder instance;
  return instance;
}

}  // namespace

CommandLog::CommandLog() {
  assert(!recorder().m_records && "one command log at a time");
  recorder().m_records = &m_records;
  platform::afx::setCommandObserver(&recorder());
}

CommandLog::~CommandLog() {
  platform::afx::setCommandObserver(nullptr);
  recorder().m_records = nullptr;
}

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
  return "?";
}

}  // namespace platform::testing
