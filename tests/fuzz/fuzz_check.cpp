#include "fuzz_check.h"

#include "media/library_messages.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/mem.h>
}

namespace duvo::fuzz {

namespace {

// The most the libraries may allocate at once in a run: an 8-bit plane of the largest picture
// the engine takes (16384 x 16384) fits. FFmpeg's own ceiling is 2 GiB, and a damaged header
// can ask for that much with a few bytes (a WAV file's INFO list may claim 1.7 GB for a tag,
// which FFmpeg allocates and clears before it finds the file ends): clearing it takes longer
// than an input's time allowed, on a loaded machine under the sanitizer's allocator.
constexpr size_t kMostBytesAtOnce = size_t{512} << 20;

}  // namespace

void prepareEngine() {
  media::quietLibraryMessages(media::LibraryMessages::None);
  av_cpu_force_count(1);
  av_max_alloc(kMostBytesAtOnce);
}

}  // namespace duvo::fuzz
