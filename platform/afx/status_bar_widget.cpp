#include "afx/status_bar_widget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusTipEvent>

#include "afx/afxres.h"
#include "afx/lock_keys.h"

namespace platform::afx {

namespace {

// How often the lock-key panes look at the keyboard: the toggles can change in any window.
constexpr int kLockKeyPollMs = 200;
// Space between a pane's frame and its text.
constexpr int kPanePadding = 6;

bool isLockKeyPane(UINT id) { return id == ID_INDICATOR_CAPS || id == ID_INDICATOR_NUM || id == ID_INDICATOR_SCRL; }

}  // namespace

StatusBarWidget::StatusBarWidget(QMainWindow* window, QString idleText)
    : QStatusBar(window), m_idleText(std::move(idleText)) {
  // Prompts bubble up to the main window, which would draw them over the panes itself.
  window->installEventFilter(this);
  m_lockKeyTimer.setInterval(kLockKeyPollMs);
  connect(&m_lockKeyTimer, &QTimer::timeout, this, [this] { updateLockKeys(); });
}

void StatusBarWidget::clearPanes() {
  for (QLabel* label : m_labels) {
    removeWidget(label);
    delete label;
  }
  m_labels.clear();
  m_panes.clear();
  m_lockKeyTimer.stop();
}

void StatusBarWidget::setPanes(const std::vector<Pane>& panes) {
  clearPanes();
  m_panes = panes;
  bool anyLockKey = false;
  for (size_t i = 0; i < panes.size(); ++i) {
    auto* label = new QLabel(this);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setContentsMargins(kPanePadding, 0, kPanePadding, 0);
    if (i == 0) {
      // The message pane takes the width the others leave.
      label->setText(m_idleText);
      addWidget(label, 1);
    } else {
      // As wide as its text, whether the text shows or not.
      const int textWidth = QFontMetrics(label->font()).horizontalAdvance(panes[i].text);
      label->setFixedWidth(textWidth + 2 * (kPanePadding + label->frameWidth()));
      label->setAlignment(Qt::AlignCenter);
      addPermanentWidget(label);
    }
    anyLockKey = anyLockKey || isLockKeyPane(panes[i].id);
    m_labels.push_back(label);
  }
  updateLockKeys();
  if (anyLockKey) m_lockKeyTimer.start();
}

UINT StatusBarWidget::paneID(int index) const {
  return index >= 0 && index < paneCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

QLabel* StatusBarWidget::paneLabel(int index) const {
  return index >= 0 && index < paneCount() ? m_labels[static_cast<size_t>(index)] : nullptr;
}

QString StatusBarWidget::paneText(int index) const {
  QLabel* label = paneLabel(index);
  return label ? label->text() : QString();
}

void StatusBarWidget::setPaneText(int index, const QString& text) {
  if (QLabel* label = paneLabel(index)) label->setText(text);
}

void StatusBarWidget::setMessage(const QString& text) {
  m_message = text;
  if (!m_prompting) setPaneText(0, m_message.isEmpty() ? m_idleText : m_message);
}

void StatusBarWidget::updateLockKeys() {
  const LockKeyState state = currentLockKeys();
  for (int i = 0; i < paneCount(); ++i) {
    std::optional<bool> on;
    switch (paneID(i)) {
      case ID_INDICATOR_CAPS: on = state.caps; break;
      case ID_INDICATOR_NUM: on = state.num; break;
      case ID_INDICATOR_SCRL: on = state.scroll; break;
      default: continue;
    }
    // Blank while the toggle is off, and where the platform does not tell.
    const QString text = on.value_or(false) ? m_panes[static_cast<size_t>(i)].text : QString();
    if (paneText(i) != text) setPaneText(i, text);
  }
}

bool StatusBarWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::StatusTip && watched == parentWidget() && paneCount() > 0) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    m_prompting = !tip.isEmpty();
    setPaneText(0, m_prompting ? tip : (m_message.isEmpty() ? m_idleText : m_message));
    return true;
  }
  return QStatusBar::eventFilter(watched, event);
}

}  // namespace platform::afx
