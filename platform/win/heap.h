// The process heap.
#pragma once

#include "win/types.h"

#define HEAP_ZERO_MEMORY 0x00000008

HANDLE GetProcessHeap();
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);  // NULL when it cannot be had
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);     // a NULL block is allowed
