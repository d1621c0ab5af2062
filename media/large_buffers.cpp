#include "media/large_buffers.h"

#include <malloc.h>

namespace media {

void keepLargeBuffersForReuse() {
  // Blocks up to 128 MiB (an 8K frame) come from the heap, not from mappings of their own, and
  // the heap keeps up to 1 GiB of free space instead of giving it back.
  mallopt(M_MMAP_THRESHOLD, 128 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 64 << 20);
}

}  // namespace media
