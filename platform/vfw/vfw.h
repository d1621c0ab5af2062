// The video services of the platform in one include: the AVIFile service, the compressor
// manager and DrawDib.
#pragma once

#include "vfw/avifile.h"
#include "vfw/compman.h"
#include "vfw/drawdib.h"
