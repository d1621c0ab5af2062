// CCmdUI: what a command's user-interface element (menu item, button) lets an update handler
// change. The framework asks along the command route before it shows a menu and before it
// carries out a command from a menu or a key: a command without any handler is disabled.
#pragma once

#include "afx/cmd_target.h"

class CCmdUI {
 public:
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  BOOL m_bEnableChanged = FALSE;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked
  virtual void SetText(LPCSTR lpszText);

  // Runs the update along pTarget's route; without an update handler the element is enabled
  // exactly when some target on the route handles the command.
  void DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

 protected:
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;

 public:
  BOOL IsEnabled() const { return m_bEnabled; }
};
