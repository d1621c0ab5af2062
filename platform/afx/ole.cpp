#include "afx/ole.h"

#include "win/testing.h"

BOOL AfxOleInit() { return platform::testing::consumeFault("AfxOleInit") ? FALSE : TRUE; }

void AfxEnableControlContainer(void*) {}
