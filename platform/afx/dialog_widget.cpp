/*
 * Builds the Qt widgets for a dialog template. The template's font is made first, because its
 * measured size sets the pixel scale for the dialog and its items. The constructor then walks the
 * items in order, creating a button, edit box or label for each and chaining the tab stops. The
 * resulting list of controls serves the lookups by id and by first tab stop, while button clicks
 * leave through the command callback.
 */
#include "afx/dialog_widget.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "afx/resource_images.h"
#include "win/user.h"

namespace platform::afx {

namespace {

// "&x" marks a mnemonic and "&&" is an ampersand, unless the control shows text as it is.
QString withoutMnemonics(const QString& text) {
  // For example, "Save && &Close&" becomes "Save & Close": the pair yields one ampersand, the mark
  // before C is dropped, and so is a lone ampersand at the end.
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size())
      ++i;
    else if (text[i] == '&')
      continue;
    out += text[i];
  }
  return out;
}

int mulDiv(int value, int numerator, int denominator) {
  // The product is formed in 64 bits so that it cannot overflow an int. Adding half the
  // denominator, with the sign of the product, rounds to nearest: 10 * 96 / 72 gives (960 + 36) /
  // 72 = 13, and -5 * 1 / 2 gives -3.
  const long long product = static_cast<long long>(value) * numerator;
  return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
}

void installFontSubstitutes() {
  // The initialiser of a function static runs on the first call only, so later dialogs skip the
  // registration.
  static const bool done = [] {
    const QStringList japanese = {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP"};
    for (const char* name : {"MS UI Gothic", "MS Shell Dlg", "MS Shell Dlg 2"})
      QFont::insertSubstitutions(name, japanese);
    return true;
  }();
  (void)done;
}

}  // namespace

QFont dialogFont(const AfxDialogTemplate& tpl) {
  installFontSubstitutes();
  QFont font(QString::fromStdString(tpl.fontName));
  // Points at the platform's 96 dots per inch, so layouts do not depend on the screen.
  font.setPixelSize(mulDiv(tpl.pointSize, 96, 72));
  // Template weights collapse to two: 400 gives Normal and 700 gives Bold.
  font.setWeight(tpl.weight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(tpl.italic != 0);
  return font;
}

DialogWidget::DialogWidget(const AfxDialogTemplate& tpl, QWidget* parent, std::function<void(int, QWidget*)> command)
    : QDialog(parent), m_command(std::move(command)) {
  // Qt::Widget is zero, so a template without WS_SYSMENU adds no flags here and its title bar gets
  // no close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 ((tpl.style & WS_SYSMENU) ? Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint : Qt::Widget));
  setWindowTitle(QString::fromStdString(tpl.caption));
  const QFont font = dialogFont(tpl);
  setFont(font);
  const QFontMetrics metrics(font);
  // The width of 52 letters divided by 26 is twice the average, and adding one before halving
  // rounds it. A width of 338 gives 13, then 14 / 2 = 7.
  const int average = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  m_baseUnits = QSize(average, metrics.height());
  // A horizontal dialog unit is a quarter of the average letter width and a vertical one an eighth
  // of the font height. With base units of 6 by 12, the point (50, 14) lands at pixel (75, 21).
  auto toPixels = [this](short x, short y) {
    return QPoint(mulDiv(x, m_baseUnits.width(), 4), mulDiv(y, m_baseUnits.height(), 8));
  };
  const QPoint size = toPixels(tpl.cx, tpl.cy);
  setFixedSize(size.x(), size.y());

  QString lastLabel;
  QWidget* previousTabStop = nullptr;
  for (const AfxDialogItem& item : tpl.items) {
    const QString text = QString::fromStdString(item.text);
    const DWORD type = item.style & 0x0F;
    QWidget* widget = nullptr;
    if (item.windowClass == "BUTTON") {
      auto* button = new QPushButton(text, this);
      button->setDefault(type == BS_DEFPUSHBUTTON);
      const int id = item.id;
      connect(button, &QPushButton::clicked, this, [this, id, button] { m_command(id, button); });
      widget = button;
    } else if (item.windowClass == "EDIT") {
      auto* edit = new QLineEdit(this);
      edit->setFrame((item.style & WS_BORDER) != 0);
      edit->setText(text);
      // Screen readers name an edit box by the label before it.
      edit->setAccessibleName(lastLabel);
      widget = edit;
    } else {
      // Any window class other than BUTTON and EDIT ends up as a label.
      auto* label = new QLabel(this);
      if (type == SS_ICON) {
        // The icon number follows a one-character prefix in the item text, so "#128" loads icon
        // 128.
        const QImage icon = loadIconImage(text.mid(1).toUInt(), 32);
        label->setPixmap(QPixmap::fromImage(icon));
      } else {
        const QString shown = (item.style & SS_NOPREFIX) ? text : withoutMnemonics(text);
        label->setTextFormat(Qt::PlainText);
        label->setText(shown);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lastLabel = shown;
      }
      widget = label;
    }
    const QPoint pos = toPixels(item.x, item.y);
    QPoint extent = toPixels(item.cx, item.cy);
    if (item.windowClass == "STATIC" && type == SS_ICON) extent = QPoint(32, 32);  // the icon's own size
    widget->setGeometry(pos.x(), pos.y(), extent.x(), extent.y());
    widget->setVisible((item.style & WS_VISIBLE) != 0);
    widget->setEnabled((item.style & WS_DISABLED) == 0);
    if (item.style & WS_TABSTOP) {
      widget->setFocusPolicy(Qt::StrongFocus);
      if (previousTabStop) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    } else if (qobject_cast<QLabel*>(widget)) {
      widget->setFocusPolicy(Qt::NoFocus);
    } else {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
    // The list keeps a pointer into tpl.items, so the template must outlive this widget.
    m_controls.push_back({widget, &item});
  }
}

QWidget* DialogWidget::control(int id) const {
  // When several items share an id, the first in template order is returned.
  for (const DialogControl& c : m_controls)
    if (c.item->id == id) return c.widget;
  return nullptr;
}

QWidget* DialogWidget::firstTabStop() const {
  for (const DialogControl& c : m_controls)
    if ((c.item->style & WS_TABSTOP) && c.widget->isEnabled()) return c.widget;
  return nullptr;
}

}  // namespace platform::afx
