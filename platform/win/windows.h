// The platform's user-interface and graphics calls, in one include.
#pragma once

#include "win/types.h"
#include "win/user.h"
#include "win/gdi.h"
#include "win/heap.h"
#include "win/msgbox.h"
