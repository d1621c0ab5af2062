// The Qt side of a status bar: a QStatusBar of the frame's main window with one label per pane.
// Pane 0 is the message pane: it shows the prompt of the highlighted menu item or hovered button
// (the status tips that reach the main window), and the idle text otherwise. Panes of the lock-key
// indicators show their text while the key's toggle is on. The system menu's prompts are not
// shown: that menu belongs to the window manager here. Internal to the framework.
#pragma once

#include <QStatusBar>
#include <QString>
#include <QTimer>
#include <vector>

#include "win/types.h"

class QLabel;
class QMainWindow;

namespace platform::afx {

class StatusBarWidget : public QStatusBar {
 public:
  StatusBarWidget(QMainWindow* window, QString idleText);

  struct Pane {
    UINT id;       // ID_SEPARATOR or an indicator's string number
    QString text;  // an indicator's text; its pane is as wide as it
  };
  void setPanes(const std::vector<Pane>& panes);

  int paneCount() const { return static_cast<int>(m_labels.size()); }
  UINT paneID(int index) const;
  QString paneText(int index) const;
  void setPaneText(int index, const QString& text);
  // What the message pane shows when no prompt does; empty: the idle text.
  void setMessage(const QString& text);
  QLabel* paneLabel(int index) const;

  // Brings the lock-key panes up to date now (they also follow the keys by themselves).
  void updateLockKeys();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void clearPanes();

  QString m_idleText;
  QString m_message;
  bool m_prompting = false;  // a prompt has the message pane
  std::vector<Pane> m_panes;
  std::vector<QLabel*> m_labels;
  QTimer m_lockKeyTimer;
};

}  // namespace platform::afx
