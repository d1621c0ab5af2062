// MessageBoxA on QMessageBox: the MB_* buttons and icon, run as a modal of the layer.
#include "win/msgbox.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "win/modal.h"
#include "win/qt_bridge.h"

namespace {

QMessageBox::Icon iconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

struct ButtonSpec {
  int id;
  QMessageBox::StandardButton button;
};

// The order matters to MessageBoxA: the first button becomes the default, and the last one answers
// Escape and gives the result when nothing is clicked.
std::vector<ButtonSpec> buttonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_YESNO: return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}};
    // Every type yields at least one button, which the front() and back() calls rely on.
    default: return {{IDOK, QMessageBox::Ok}};
  }
}

// The box as a modal: its buttons pressed by command id; an id it does not show presses the
// default button.
class MessageBoxModal final : public platform::win::Modal {
 public:
  // The box and the button list are held by reference, so both must outlive this object;
  // MessageBoxA declares them before it.
  MessageBoxModal(QMessageBox& box, const std::vector<ButtonSpec>& buttons, platform::win::ModalDescription shown)
      : m_box(box), m_buttons(buttons), m_shown(std::move(shown)) {}
  QDialog& dialog() override { return m_box; }
  platform::win::ModalDescription description() const override { return m_shown; }
  void press(int id) override {
    for (const ButtonSpec& spec : m_buttons)
      if (spec.id == id) {
        // A real click emits buttonClicked, so a driver's answer reaches the result by the same
        // path as a user's.
        m_box.button(spec.button)->click();
        return;
      }
    m_box.button(m_buttons.front().button)->click();
  }

 private:
  QMessageBox& m_box;
  const std::vector<ButtonSpec>& m_buttons;
  platform::win::ModalDescription m_shown;
};

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  // Qt widgets need an application object, so this has to come before the box is built.
  platform::win::ensureApplication();
  QMessageBox box(iconOf(type), QString::fromUtf8(caption ? caption : "Error"), QString::fromUtf8(text ? text : ""),
                  QMessageBox::NoButton, platform::win::widgetOf(platform::win::topLevelOf(owner)));
  const std::vector<ButtonSpec> buttons = buttonsOf(type);
  for (const ButtonSpec& spec : buttons) box.addButton(spec.button);
  box.setDefaultButton(buttons.front().button);
  box.setEscapeButton(buttons.back().button);
  // Stands when the box ends without a click, as when runModal cancels one left open by a driver:
  // an MB_YESNO box then returns IDNO.
  int chosen = buttons.back().id;
  // Translates the clicked button back to its command id. The value returned by runModal is a
  // dialog result, not such an id, and is therefore ignored.
  QObject::connect(&box, &QMessageBox::buttonClicked, [&](QAbstractButton* clicked) {
    for (const ButtonSpec& spec : buttons)
      if (box.standardButton(clicked) == spec.button) chosen = spec.id;
  });

  MessageBoxModal modal(box, buttons,
                        {platform::win::ModalKind::Message, caption ? caption : "", text ? text : "", type});
  platform::win::runModal(modal, owner);
  return chosen;
}
