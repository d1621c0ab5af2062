// The framework tests' resource table.
#pragma once

#include "afx/resource_table.h"

namespace duvo::test::afx {
const AfxResourceTable& testResources();
}
