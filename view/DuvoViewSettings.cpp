// The properties command: the switch interval, changed only to values of at least 1.
#include "view/DuvoView.h"
#include "view/PropertyDlg.h"

void CDuvoView::OnSettingsProperty() {
  CPropertyDlg dlg(this);
  dlg.m_nInterval = m_nInterval;
  if (dlg.DoModal() == IDOK && dlg.m_nInterval >= 1) m_nInterval = dlg.m_nInterval;
}
