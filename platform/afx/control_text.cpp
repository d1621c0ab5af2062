/*
 * Maps a window handle to its Qt widget and reads, writes or selects text according to the
 * widget's actual class. A handle without a widget reads as empty and is otherwise ignored.
 */
#include "afx/control_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "win/qt_bridge.h"

namespace platform::afx {

std::string windowText(HWND hWnd) {
  QWidget* widget = platform::win::widgetOf(hWnd);
  if (!widget) return {};
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  // Any other widget, not just a top-level one, ends up with its window title.
  return widget->windowTitle().toStdString();
}

void setWindowText(HWND hWnd, const std::string& text) {
  QWidget* widget = platform::win::widgetOf(hWnd);
  if (!widget) return;
  const QString value = QString::fromStdString(text);
  // Tests the same classes in the same order as windowText, so that a read looks where the write
  // went.
  if (auto* edit = qobject_cast<QLineEdit*>(widget))
    edit->setText(value);
  else if (auto* button = qobject_cast<QAbstractButton*>(widget))
    button->setText(value);
  else if (auto* label = qobject_cast<QLabel*>(widget))
    label->setText(value);
  else
    widget->setWindowTitle(value);
}

void focusAndSelectAll(HWND hWnd) {
  QWidget* widget = platform::win::widgetOf(hWnd);
  if (!widget) return;
  widget->setFocus(Qt::OtherFocusReason);
  // Focus given for this reason does not select a line edit's text by itself.
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
}

}  // namespace platform::afx
