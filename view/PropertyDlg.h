// CPropertyDlg: the switch-interval dialog on dialog 130. The caller fills m_nInterval before
// DoModal and reads it back after IDOK.
#pragma once

#include "afx/afxwin.h"

class CPropertyDlg : public CDialog {
  DECLARE_DYNAMIC(CPropertyDlg)

 public:
  explicit CPropertyDlg(CWnd* pParent = NULL);
  ~CPropertyDlg() override;

  int m_nInterval;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  DECLARE_MESSAGE_MAP()
};
