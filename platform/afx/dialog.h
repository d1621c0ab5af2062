// CDialog: a modal dialog made from a dialog template of the resources. DoModal centres it over
// its owner (the parent's top-level window, else the main window), disables the owner while it
// runs, and returns the result given to EndDialog: IDOK, IDCANCEL, or -1 when the dialog could
// not be made. OK (and Enter) exchanges the data and stays open when that fails; Cancel, Esc
// and the close box end with IDCANCEL.
#pragma once

#include <memory>
#include <vector>

#include "afx/data_exchange.h"
#include "afx/wnd.h"

namespace platform::afx {
class DialogWidget;
}

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  virtual INT_PTR DoModal();
  void EndDialog(int nResult);
  // Runs DoDataExchange: TRUE from the controls into the members, FALSE the other way.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  void OnClose();

  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  void DestroyModalWindow();

  std::unique_ptr<platform::afx::DialogWidget> m_pWidget;
  std::vector<std::unique_ptr<CWnd>> m_controls;
};
