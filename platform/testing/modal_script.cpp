// The modal script: a ModalDriver that logs every modal and, while the script is on, answers it
// with the next queued step.
#include <QDialog>
#include <deque>

#include "testing/platform_testing.h"

namespace platform::testing {

namespace {

// Inherits the call operator of each lambda given to it, so std::visit picks the handler by the
// type held in the variant. A ModalAnswer alternative that no lambda accepts fails to compile, so
// a new answer type can't be forgotten here or in kindOf.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
// Deduces the base list from the lambdas, whose types can't be written out.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// Gives the answer to a modal of its own kind.
void give(const ModalAnswer& answer, platform::win::Modal& modal) {
  // The casts below are unchecked. They hold because opened() compares kindOf(answer) with the
  // modal's kind before it calls this function.
  std::visit(Overloaded{
                 [&](const CloseMessageBox& a) { modal.press(a.button); },
                 [&](const ChooseFile& a) {
                   static_cast<platform::win::FileModal&>(modal).enterName(a.path);
                   modal.press(IDOK);
                 },
                 [&](const CancelFile&) { modal.press(IDCANCEL); },
                 [&](const ChooseCompressor& a) {
                   static_cast<platform::win::CompressorModal&>(modal).pick(a.fccHandler, static_cast<LONG>(a.quality),
                                                                            static_cast<LONG>(a.keyFrameEvery),
                                                                            static_cast<LONG>(a.dataRateKB));
                   modal.press(IDOK);
                 },
                 [&](const CancelCompressor&) { modal.press(IDCANCEL); },
                 [&](const AnswerDialog& a) {
                   auto& dialog = static_cast<platform::win::TemplateModal&>(modal);
                   // Texts go in by list order and before the button, since the press may end the
                   // dialog.
                   for (const auto& [id, text] : a.edits) dialog.typeInto(id, text);
                   modal.press(a.button);
                 },
             },
             answer);
}

class ModalScript final : public platform::win::ModalDriver {
 public:
  bool on = false;
  std::deque<ModalStep> steps;
  std::vector<ModalRecord> log;
  std::vector<std::string> errors;

  // Returns false while the script is off, and true once the script has dealt with the modal, even
  // if it is still open. One modal can use up several steps: if an answer leaves it open, the loop
  // takes the next one.
  bool opened(platform::win::Modal& modal, HWND owner, bool ownerDisabled, const std::function<bool()>& open) override {
    const platform::win::ModalDescription shown = modal.description();
    // The size before the push is the index of the new record. If a modal at index 0 opens another
    // from its step, m_open holds 0, 1; closed() then fills in record 1 first and record 0 after
    // it.
    m_open.push_back(log.size());
    log.push_back(ModalRecord{shown.kind, shown.title, shown.text, shown.style, owner, ownerDisabled, 0});
    if (!on) return false;
    while (open()) {
      if (steps.empty()) {
        errors.push_back(std::string("no scripted answer for a ") + nameOf(shown.kind) + ": " + shown.title);
        return true;  // left open: cancelled
      }
      ModalStep step = std::move(steps.front());
      // The step leaves the queue before its callback runs, so a modal opened inside that callback
      // takes the following step and not this one again.
      steps.pop_front();
      const ModalKind expected = kindOf(step.answer);
      if (expected != shown.kind) {
        errors.push_back(std::string("expected a ") + nameOf(expected) + ", got a " + nameOf(shown.kind) + ": " +
                         shown.title);
        // The mismatched step is used up as well; the next modal starts with the one behind it.
        return true;
      }
      if (step.advanceMs > 0) advanceClock(step.advanceMs);
      if (step.during) step.during();
      // A timer or the callback may have closed the modal by itself. The answer is then dropped
      // without an error, and the step counts as used.
      if (!open()) break;
      give(step.answer, modal);
    }
    return true;
  }

  void closed(int result) override {
    if (m_open.empty()) return;
    // resetModals() can empty the log while a modal is open, so the index is checked before the
    // write.
    if (m_open.back() < log.size()) log[m_open.back()].result = result;
    m_open.pop_back();
  }

 private:
  std::vector<size_t> m_open;  // log entries of the modals open now, innermost last
};

// Built at first use, so the initializer of g_registered gets a constructed object whatever the
// order of static initialization.
ModalScript& script() {
  static ModalScript s;
  return s;
}

// Every modal of a test program is logged, from its first one.
[[maybe_unused]] const bool g_registered = (platform::win::setModalDriver(&script()), true);

ModalStep stepOf(ModalAnswer answer, int advanceMs = 0) { return ModalStep{std::move(answer), advanceMs, {}}; }

}  // namespace

const char* nameOf(ModalKind kind) {
  switch (kind) {
    case ModalKind::Message: return "MessageBox";
    case ModalKind::FileDialog: return "FileDialog";
    case ModalKind::Compressor: return "Compressor";
    case ModalKind::Dialog: return "Dialog";
  }
  return "?";
}

ModalKind kindOf(const ModalAnswer& answer) {
  return std::visit(Overloaded{
                        [](const CloseMessageBox&) { return ModalKind::Message; },
                        [](const ChooseFile&) { return ModalKind::FileDialog; },
                        [](const CancelFile&) { return ModalKind::FileDialog; },
                        [](const ChooseCompressor&) { return ModalKind::Compressor; },
                        [](const CancelCompressor&) { return ModalKind::Compressor; },
                        [](const AnswerDialog&) { return ModalKind::Dialog; },
                    },
                    answer);
}

void setModalScript(bool on) { script().on = on; }
void queueModal(ModalStep step) { script().steps.push_back(std::move(step)); }
size_t pendingModalSteps() { return script().steps.size(); }
// Refers to the live log: later modals add to it and resetModals() empties it.
const std::vector<ModalRecord>& modalLog() { return script().log; }
std::vector<std::string> scriptErrors() { return script().errors; }

// Leaves the on switch and the list of open modals as they are.
void resetModals() {
  script().steps.clear();
  script().log.clear();
  script().errors.clear();
}

ScriptedModals::ScriptedModals() {
  resetModals();
  clearFaults();
  setModalScript(true);
}

ScriptedModals::~ScriptedModals() {
  resetModals();
  clearFaults();
  setModalScript(false);
}

// Ask before the guard ends, since its destructor clears both sources. Unused answers give one
// entry however many remain: three left over still add a single line.
std::vector<std::string> ScriptedModals::problems() const {
  std::vector<std::string> result = scriptErrors();
  if (pendingModalSteps() > 0) result.push_back("scripted answers left unused");
  return result;
}

ModalStep closeMessageBox(int button, int advanceMs) { return stepOf(CloseMessageBox{button}, advanceMs); }
ModalStep chooseFile(std::string path, int advanceMs) { return stepOf(ChooseFile{std::move(path)}, advanceMs); }
ModalStep cancelFile(int advanceMs) { return stepOf(CancelFile{}, advanceMs); }
ModalStep typeIntoDialog(std::vector<std::pair<int, std::string>> edits, int button) {
  return stepOf(AnswerDialog{std::move(edits), button});
}
ModalStep chooseCompressor(uint32_t fcc, long quality, long keyEvery, long dataRateKB) {
  return stepOf(ChooseCompressor{fcc, quality, keyEvery, dataRateKB});
}
ModalStep cancelCompressor(int advanceMs) { return stepOf(CancelCompressor{}, advanceMs); }

}  // namespace platform::testing
