// CStatusBar: the frame's status bar, on a QStatusBar along the bottom of the frame's main window.
// Pane 0 shows the idle text (string AFX_IDS_IDLEMESSAGE) or the prompt of the highlighted menu
// item or hovered toolbar button; indicator panes are as wide as their strings and show them
// while their lock key's toggle is on.
#pragma once

#include "afx/afxres.h"
#include "afx/c_string.h"
#include "afx/control_bar.h"

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  CStatusBar() = default;

  // The bar sits at the bottom whatever alignment the style names; hidden unless WS_VISIBLE.
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  // One pane per number: ID_SEPARATOR for a pane without a text of its own, else the string of
  // that number. FALSE when a string is missing (the panes are then left as they were).
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

  int GetCount() const;
  UINT GetItemID(int nIndex) const;
  CString GetPaneText(int nIndex) const;
  void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
  // The message pane's text while no prompt shows; NULL or empty: the idle text.
  void SetMessageText(LPCSTR lpszText);
};
