// The platform's user-interface and graphics calls, in one include.
#pragma once

#include "win/gdi.h"
#include "win/heap.h"
#include "win/msgbox.h"
#include "win/types.h"
#include "win/user.h"
