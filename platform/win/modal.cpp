// Modal loops: the owner is disabled, paints and timer ticks go on, and a registered driver (the
// tests' script) may answer in place of the user.
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>

#include "win/modal.h"
#include "win/qt_bridge.h"
#include "win/window.h"

namespace {

platform::win::ModalDriver* g_driver = nullptr;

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

void setModalDriver(ModalDriver* driver) { g_driver = driver; }

int runModal(Modal& modal, HWND owner) {
  QDialog& dialog = modal.dialog();
  OwnerDisabled disabled(owner, dialog);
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

  dialog.show();
  ModalDriver* driver = g_driver;
  const auto open = [&] { return guard && !finished; };
  if (driver && driver->opened(modal, owner, disabled.active(), open)) {
    if (open()) dialog.done(QDialog::Rejected);
  } else {
    dialog.raise();
    dialog.activateWindow();
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    if (!finished) loop.exec(QEventLoop::DialogExec);
  }
  if (guard) dialog.hide();
  if (driver) driver->closed(result);
  return result;
}

}  // namespace platform::win
