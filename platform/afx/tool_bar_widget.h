// The Qt side of a toolbar: a QToolBar of the frame's main window holding one ToolBarButtons.
// QMainWindow gives it the gripper, the docking on the four edges and the floating window; this
// class adds what a floating bar of the framework does besides: a size grip that lets its buttons
// wrap, and the buttons' prompts still reaching the frame's status bar. Internal to the framework.
#pragma once

#include <QToolBar>

class QMainWindow;
class QSizeGrip;

namespace platform::afx {

class ToolBarButtons;

class ToolBarWidget : public QToolBar {
 public:
  explicit ToolBarWidget(QMainWindow* window);

  ToolBarButtons* buttons() const { return m_buttons; }
  // Whether the floating bar offers its size grip, so that its buttons can wrap.
  void setFloatingResizable(bool resizable);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrangeButtons();
  void fitFloatingHeight();

  ToolBarButtons* m_buttons;
  QSizeGrip* m_grip = nullptr;  // while floating
  bool m_resizable = true;
};

}  // namespace platform::afx
