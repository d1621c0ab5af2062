// OLE and control-container start-up. This platform has no OLE libraries to start: both calls
// succeed unless a test makes AfxOleInit fail (fault "AfxOleInit").
#pragma once

#include "win/types.h"

BOOL AfxOleInit();
void AfxEnableControlContainer(void* pSiteManager = nullptr);
