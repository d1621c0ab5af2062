/*
 * AfxOleInit only consults its fault point; AfxEnableControlContainer ignores its argument.
 */
#include "afx/ole.h"

#include "win/fault_point.h"

BOOL AfxOleInit() { return platform::win::faultAt(platform::win::fault::kAfxOleInit) ? FALSE : TRUE; }

void AfxEnableControlContainer(void*) {}
