// Dialog data exchange: moving values between a dialog's members and its controls. An exchange
// that finds a control's text unusable tells the user, puts the focus back on that control and
// makes UpdateData return FALSE.
#pragma once

#include "win/types.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;  // TRUE: from the controls into the members
  CWnd* m_pDlgWnd;

  // The control nIDC of the dialog, remembered as the one that a failure returns to.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Ends the exchange: the last prepared control takes the focus (an edit box with its text
  // selected) and UpdateData returns FALSE.
  [[noreturn]] void Fail();

 private:
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

// An int in decimal: written with "%d"; read from the first 63 bytes of the text the way "%d"
// reads, and refused with "Please enter an integer." when no number is there or it does not fit.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);

namespace platform::afx {
// Thrown by CDataExchange::Fail through the dialog's DoDataExchange; caught by UpdateData.
struct DataExchangeFailed {};
// The "%d" reading of text: false when no number was read or it does not fit an int.
bool parseInt(const char* text, int& value);
}  // namespace platform::afx
