#include "fuzz_check.h"

#include "media/library_messages.h"

extern "C" {
#include <libavutil/cpu.h>
}

namespace duvo::fuzz {

void prepareEngine() {
  media::quietLibraryMessages(media::LibraryMessages::None);
  av_cpu_force_count(1);
}

}  // namespace duvo::fuzz
