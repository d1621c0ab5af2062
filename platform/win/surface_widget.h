// The widget of a drawing window: shows the window's retained surface. Showing it again calls no
// drawing code; only WM_PAINT draws into the surface.
#pragma once

#include <QWidget>

#include "win/types.h"

namespace platform::win {

class SurfaceWidget : public QWidget {
  Q_OBJECT
 public:
  explicit SurfaceWidget(HWND hwnd, QWidget* parent);
  void detach() { m_hwnd = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  HWND m_hwnd;
};

}  // namespace platform::win
