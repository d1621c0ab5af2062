/*
 * Moves integers between dialog controls and variables, in the direction m_bSaveAndValidate sets.
 * A transfer first prepares its control, which records where focus goes on failure; a bad number
 * then shows a message and leaves by exception, skipping the rest of the exchange.
 */
#include "afx/data_exchange.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "afx/afxres.h"
#include "afx/control_text.h"
#include "afx/message_box.h"
#include "afx/wnd.h"

namespace platform::afx {

// Stops at the first non-digit, so "12abc" gives 12; value is untouched on failure.
bool parseInt(const char* text, int& value) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (std::isspace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!std::isdigit(*p)) return false;
  // Accumulated as a negative number so that INT_MIN fits too.
  long long n = 0;
  for (; std::isdigit(*p); ++p) {
    n = n * 10 - (*p - '0');
    // Leaving early keeps n itself from overflowing on long digit runs.
    if (n < static_cast<long long>(INT_MIN) - 1) return false;  // too long for an int already
  }
  if (!negative) {
    // "2147483648" passes the loop as -2147483648 and is refused here, while "-2147483648" is
    // accepted below.
    if (-n > INT_MAX) return false;
    value = static_cast<int>(-n);
  } else {
    if (n < INT_MIN) return false;
    value = static_cast<int>(n);
  }
  return true;
}

}  // namespace platform::afx

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  m_hWndLastControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  m_bEditLastControl = FALSE;
  return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND hWnd = PrepareCtrl(nIDC);
  // Set after PrepareCtrl, which clears it.
  m_bEditLastControl = TRUE;
  return hWnd;
}

void CDataExchange::Fail() {
  // Focus moves only when reading from the controls.
  if (m_bSaveAndValidate && m_hWndLastControl) {
    if (m_bEditLastControl)
      platform::afx::focusAndSelectAll(m_hWndLastControl);
    else
      ::SetFocus(m_hWndLastControl);
  }
  throw platform::afx::DataExchangeFailed{};
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    // The control's text as a 64-byte buffer holds it: 63 bytes and the terminator.
    const std::string text = platform::afx::windowText(hWndCtrl).substr(0, 63);
    if (!platform::afx::parseInt(text.c_str(), value)) {
      AfxMessageBox(AFX_IDP_PARSE_INT);
      // Does not return, so a bad number never reaches the code after the exchange.
      pDX->Fail();
    }
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    platform::afx::setWindowText(hWndCtrl, buffer);
  }
}
