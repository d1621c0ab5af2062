// Modal loops: the owner is disabled, paints and timer ticks go on, and under the tests' modal
// script the answer comes from the script instead of a user.
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <deque>

#include "win/qt_bridge.h"
#include "win/window.h"

namespace {

struct ModalScript {
  bool on = false;
  std::deque<platform::testing::ModalStep> steps;
  std::vector<platform::testing::ModalRecord> log;
  std::vector<std::string> errors;
};

ModalScript& script() {
  static ModalScript s;
  return s;
}

// Disables the owner's top-level window for the life of the modal. Qt's window modality blocks
// its input; the window reports itself disabled meanwhile. Its widget is not disabled, since
// that would disable the dialog too when the dialog is the owner's Qt child.
class OwnerDisabled {
 public:
  OwnerDisabled(HWND owner, QDialog& dialog) : m_owner(platform::win::topLevelOf(owner)) {
    if (!m_owner) {
      dialog.setWindowModality(Qt::NonModal);
      return;
    }
    ++m_owner->modalDepth;
    QWidget* ownerWidget = m_owner->widget;
    if (ownerWidget && ownerWidget->isEnabled()) {
      if (dialog.parentWidget() != ownerWidget) dialog.setParent(ownerWidget, dialog.windowFlags() | Qt::Dialog);
      dialog.setWindowModality(Qt::WindowModal);
    } else if (dialog.parentWidget()) {
      // An owner disabled by EnableWindow would disable its Qt children too, this dialog with
      // them; the owner takes no input anyway, so the dialog stands on its own.
      dialog.setParent(nullptr, dialog.windowFlags() | Qt::Dialog);
      dialog.setWindowModality(Qt::NonModal);
    }
  }
  ~OwnerDisabled() {
    if (!platform::win::liveWindow(m_owner)) return;
    --m_owner->modalDepth;
    // The keyboard goes back to the owner, also where no window manager hands it back.
    if (m_owner->modalDepth == 0 && m_owner->widget) m_owner->widget->activateWindow();
  }
  bool active() const { return m_owner && !IsWindowEnabled(m_owner); }

 private:
  HWND m_owner;
};

}  // namespace

namespace platform::win {

int runModal(QDialog& dialog, HWND owner, const char* kind, testing::ModalRecord record,
             const std::function<void(const testing::ModalStep&)>& answer) {
  OwnerDisabled disabled(owner, dialog);
  record.kind = kind;
  record.owner = owner;
  record.ownerDisabled = disabled.active();
  if (QWidget* ownerWidget = widgetOf(topLevelOf(owner))) {
    // Centred over the owner, as the platform's dialogs open.
    dialog.adjustSize();
    const QRect frame = ownerWidget->frameGeometry();
    dialog.move(frame.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
  }
  // Our own loop rather than exec(): exec() would block every other window, but only the owner
  // is blocked, and an unowned modal leaves every window usable.
  QPointer<QDialog> guard(&dialog);
  int result = 0;
  bool finished = false;
  QObject::connect(&dialog, &QDialog::finished, &dialog, [&](int r) {
    result = r;
    finished = true;
  });

  ModalScript& s = script();
  const size_t logIndex = s.log.size();
  s.log.push_back(record);
  if (s.on) {
    dialog.show();
    while (guard && !finished) {
      if (s.steps.empty()) {
        s.errors.push_back(std::string("no scripted answer for a ") + kind + ": " + record.title);
        dialog.done(QDialog::Rejected);
        break;
      }
      testing::ModalStep step = s.steps.front();
      s.steps.pop_front();
      if (!step.kind.empty() && step.kind != kind)
        s.errors.push_back("expected a " + step.kind + ", got a " + kind + ": " + record.title);
      if (step.advanceMs > 0) testing::advanceClock(step.advanceMs);
      if (step.during) step.during();
      if (!guard || finished) break;
      answer(step);
    }
  } else {
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    if (!finished) loop.exec(QEventLoop::DialogExec);
  }
  if (guard) dialog.hide();
  if (logIndex < s.log.size()) s.log[logIndex].result = result;
  return result;
}

}  // namespace platform::win

namespace platform::testing {

void setModalScript(bool on) { script().on = on; }
bool modalScriptOn() { return script().on; }
void queueModal(ModalStep step) { script().steps.push_back(std::move(step)); }
size_t pendingModalSteps() { return script().steps.size(); }
const std::vector<ModalRecord>& modalLog() { return script().log; }
std::vector<std::string> scriptErrors() { return script().errors; }

void resetModals() {
  script().steps.clear();
  script().log.clear();
  script().errors.clear();
}

ModalStep closeMessageBox(int advanceMs) {
  ModalStep step;
  step.kind = "MessageBox";
  step.advanceMs = advanceMs;
  return step;
}

ModalStep chooseFile(std::string path, int advanceMs) {
  ModalStep step;
  step.kind = "FileDialog";
  step.path = std::move(path);
  step.advanceMs = advanceMs;
  return step;
}

ModalStep cancelFile(int advanceMs) {
  ModalStep step;
  step.kind = "FileDialog";
  step.result = 2;
  step.advanceMs = advanceMs;
  return step;
}

ModalStep typeIntoDialog(std::vector<std::pair<int, std::string>> edits, int button) {
  ModalStep step;
  step.kind = "Dialog";
  step.edits = std::move(edits);
  step.result = button;
  return step;
}

ModalStep chooseCompressor(uint32_t fcc, long quality, long keyEvery, long dataRateKB) {
  ModalStep step;
  step.kind = "Compressor";
  step.fccHandler = fcc;
  step.quality = quality;
  step.keyFrameEvery = keyEvery;
  step.dataRateKB = dataRateKB;
  return step;
}

ModalStep cancelCompressor(int advanceMs) {
  ModalStep step;
  step.kind = "Compressor";
  step.result = 2;
  step.advanceMs = advanceMs;
  return step;
}

}  // namespace platform::testing
