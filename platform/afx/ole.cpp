#include "afx/ole.h"

#include "win/fault_point.h"

BOOL AfxOleInit() { return platform::win::faultAt("AfxOleInit") ? FALSE : TRUE; }

void AfxEnableControlContainer(void*) {}
