#include "media/library_messages.h"

#include <cstdlib>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace media {

void quietLibraryMessages(LibraryMessages messages) {
  // Readers open on threads of their own: the level is set once, whichever comes first.
  static std::once_flag errorsOnly;
  std::call_once(errorsOnly, [] {
    if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
  });
  if (messages != LibraryMessages::None) return;
  av_log_set_level(AV_LOG_QUIET);
  // SVT-AV1 writes its banner and warnings to standard error itself, past FFmpeg's level; its
  // own variable quiets it but for fatal errors, unless the user set it. Before any thread
  // starts, as the environment must be changed.
  setenv("SVT_LOG", "0", 0);
}

}  // namespace media
