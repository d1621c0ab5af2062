// The framework tests' resource table.
#pragma once

#include "afx/resource_table.h"

namespace afxtest {
const AfxResourceTable& testResources();
}
