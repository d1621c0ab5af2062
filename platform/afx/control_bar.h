// CControlBar: a bar docked in a frame (toolbar, status bar). The frame finds its bars by their
// child window numbers, which are also the commands that show and hide them.
#pragma once

#include "afx/wnd.h"

// Bar styles: the frame edges a bar sits on or may dock to, its borders, gripper, tooltips and
// fly-by prompts, and whether a floating bar may be resized.
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
// The bar-style bits among a window style.
#define CBRS_ALL 0x0040FFFFL

class QWidget;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar() = default;

  // Shown in its frame (a hidden frame does not hide its bars here).
  virtual BOOL IsVisible() const;
  virtual void ShowBar(BOOL bShow);

  // Docking, implemented in docking.cpp. The frame edges (CBRS_ALIGN_*) the bar may be dragged
  // to; 0 keeps it where it is. A bar that may dock may also float. Takes effect on the edges
  // that the frame allows too.
  void EnableDocking(DWORD dwDockStyle);
  DWORD GetDockingStyle() const { return m_dwDockStyle; }

 protected:
  // Makes the bar's window around its widget (already placed in the frame's main window) as
  // child nID of pParentWnd; the bar's messages reach its message map.
  BOOL CreateAround(QWidget* pWidget, CWnd* pParentWnd, DWORD dwStyle, UINT nID);

  DWORD m_dwStyle = 0;      // CBRS_* bits: the creation style's, the alignment of the last docking
  DWORD m_dwDockStyle = 0;  // CBRS_ALIGN_* edges given to EnableDocking

  friend class CFrameWnd;  // docking sets the alignment
};
