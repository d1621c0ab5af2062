// Video frames are buffers of megabytes, allocated and freed once or more a frame. The C
// library hands such blocks back to the kernel at every free and takes fresh ones at the next
// allocation, whose pages the kernel then zeroes on first touch: several times the work of using
// the frame. Called once at start, this keeps them with the process for reuse.
#pragma once

namespace media {

void keepLargeBuffersForReuse();

}  // namespace media
