// The Qt side of a dialog made from a dialog template: the QDialog with its controls laid out
// in dialog units of the template's font, in template (tab) order. Internal to the framework.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "afx/resource_table.h"

namespace platform::afx {

struct DialogControl {
  QWidget* widget;
  const AfxDialogItem* item;
};

class DialogWidget : public QDialog {
 public:
  // command receives the command of a button, of Enter (its default button) and of Esc (IDCANCEL).
  DialogWidget(const AfxDialogTemplate& tpl, QWidget* parent, std::function<void(int id, QWidget* from)> command);

  const std::vector<DialogControl>& controls() const { return m_controls; }
  QWidget* control(int id) const;
  // The first control that the tab key reaches, or NULL.
  QWidget* firstTabStop() const;

  void reject() override { m_command(2 /* IDCANCEL */, nullptr); }
  void accept() override { m_command(1 /* IDOK */, nullptr); }

 private:
  std::function<void(int, QWidget*)> m_command;
  std::vector<DialogControl> m_controls;
  QSize m_baseUnits;
};

// The font a template names, at its size; the platform's Japanese UI font stands in for the
// names of the original platform's UI fonts.
QFont dialogFont(const AfxDialogTemplate& tpl);

}  // namespace platform::afx
