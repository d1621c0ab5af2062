// Registration of the common control classes. The toolbar, status bar and tooltip here are Qt
// widgets that need no registration, so the call only checks its argument.
#pragma once

#include "win/types.h"

#define ICC_WIN95_CLASSES 0x000000FF

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;

// TRUE for a structure of the right size.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
