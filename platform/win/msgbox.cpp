#include "win/msgbox.h"

#include <QAbstractButton>
#include <QMessageBox>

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

std::vector<ButtonSpec> buttonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_YESNO: return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}};
    default: return {{IDOK, QMessageBox::Ok}};
  }
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  platform::win::ensureApplication();
  QMessageBox box(iconOf(type), QString::fromUtf8(caption ? caption : "Error"),
                  QString::fromUtf8(text ? text : ""), QMessageBox::NoButton,
                  platform::win::widgetOf(platform::win::topLevelOf(owner)));
  const std::vector<ButtonSpec> buttons = buttonsOf(type);
  for (const ButtonSpec& spec : buttons) box.addButton(spec.button);
  box.setDefaultButton(buttons.front().button);
  box.setEscapeButton(buttons.back().button);
  int chosen = buttons.back().id;
  QObject::connect(&box, &QMessageBox::buttonClicked, [&](QAbstractButton* clicked) {
    for (const ButtonSpec& spec : buttons)
      if (box.standardButton(clicked) == spec.button) chosen = spec.id;
  });

  platform::testing::ModalRecord record;
  record.title = caption ? caption : "";
  record.text = text ? text : "";
  record.style = type;
  platform::win::runModal(box, owner, "MessageBox", record, [&](const platform::testing::ModalStep& step) {
    // The scripted answer presses the button with the step's result, or the default one.
    for (const ButtonSpec& spec : buttons)
      if (spec.id == step.result) {
        box.button(spec.button)->click();
        return;
      }
    box.button(buttons.front().button)->click();
  });
  return chosen;
}
