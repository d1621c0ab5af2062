// CControlBar: a bar docked in a frame (toolbar, status bar). The frame finds its bars by their
// child window numbers, which are also the commands that show and hide them.
#pragma once

#include "afx/wnd.h"

class QWidget;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar() = default;

  // Shown in its frame (a hidden frame does not hide its bars here).
  virtual BOOL IsVisible() const;
  virtual void ShowBar(BOOL bShow);

 protected:
  // Makes the bar's window around its widget (already placed in the frame's main window) as
  // child nID of pParentWnd; the bar's messages reach its message map.
  BOOL CreateAround(QWidget* pWidget, CWnd* pParentWnd, DWORD dwStyle, UINT nID);
};
