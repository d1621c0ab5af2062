/*
 * Carries the switch interval between m_nInterval and the edit box, both ways.
 */
#include "view/PropertyDlg.h"

#include "res/resource.h"

IMPLEMENT_DYNAMIC(CPropertyDlg, CDialog)

CPropertyDlg::CPropertyDlg(CWnd* pParent) : CDialog(IDD_PROPERTY, pParent), m_nInterval(0) {}

CPropertyDlg::~CPropertyDlg() {}

void CPropertyDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // Text that isn't an integer keeps the dialog open; OnSettingsProperty ignores values below 1.
  DDX_Text(pDX, IDC_EDIT_INTERVAL, m_nInterval);
}

BEGIN_MESSAGE_MAP(CPropertyDlg, CDialog)
END_MESSAGE_MAP()
