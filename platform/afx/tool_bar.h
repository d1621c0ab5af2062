// CToolBar: a row of command buttons with images from one bitmap resource, on a QToolBar of the
// frame's main window. A button sends its command to the frame as a menu item does; resting the
// pointer on it shows its tooltip and writes its prompt into the frame's status bar. Buttons are
// not greyed by update handlers: a command without a handler is dropped by the frame when clicked.
#pragma once

#include <vector>

#include "afx/afxres.h"
#include "afx/control_bar.h"

// Toolbar control styles.
#define TBSTYLE_FLAT 0x0800

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  CToolBar() = default;

  // Creates the empty bar along the frame edge its style names (top when none), hidden unless
  // WS_VISIBLE. The border rectangle is the platform's: it is not read.
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, const RECT& rcBorders = RECT{0, 0, 0, 0},
                UINT nID = AFX_IDW_TOOLBAR);
  // Buttons from toolbar resource nIDResource, their images from the bitmap of the same number
  // (with the system's button colours in place of its greys); each button is 7 pixels wider and
  // higher than its image. FALSE when either resource is missing or the bitmap is too small.
  BOOL LoadToolBar(UINT nIDResource);

  // Items in bar order, separators included (command 0).
  int GetCount() const { return static_cast<int>(m_items.size()); }
  UINT GetItemID(int nIndex) const;

 protected:
  // Closing a floating bar's window hides the bar.
  void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  void OnButton(UINT nID);

  DWORD m_dwCtrlStyle = 0;
  std::vector<UINT> m_items;
};
