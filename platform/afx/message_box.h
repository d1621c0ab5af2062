// The framework's message box: captioned with the application's name, owned by the innermost
// open dialog or else the main window, and with the exclamation icon added to a box that has
// only an OK button and no icon of its own.
#pragma once

#include "win/msgbox.h"

int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
