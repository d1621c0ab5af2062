#include "win/heap.h"

#include <cstdlib>
#include <cstring>

namespace {
// The one process heap; its handle only needs to be distinct and non-null.
int g_processHeap;
}  // namespace

HANDLE GetProcessHeap() { return &g_processHeap; }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (heap != &g_processHeap) return nullptr;
  // A zero-byte block is still a distinct block, as the platform's heap gives one.
  void* block = (flags & HEAP_ZERO_MEMORY) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  return block;
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID block) {
  if (heap != &g_processHeap) return FALSE;
  std::free(block);
  return TRUE;
}
