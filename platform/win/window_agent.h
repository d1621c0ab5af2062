// The Qt side of a window: watches its widget's events and receives its posted work.
#pragma once

#include <QEvent>
#include <QObject>

#include "win/window.h"

namespace platform::win {

class WindowAgent : public QObject {
  Q_OBJECT
 public:
  static const QEvent::Type PaintRequest;
  static const QEvent::Type PostedMessage;

  explicit WindowAgent(HWND hwnd);
  ~WindowAgent() override;

  HWND hwnd() const { return m_hwnd; }
  void postPaintRequest();
  void postMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  void onResized();
  void onFirstShown();

  HWND m_hwnd;
};

}  // namespace platform::win
