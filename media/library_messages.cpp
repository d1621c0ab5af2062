#include "media/library_messages.h"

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
  if (messages == LibraryMessages::None) av_log_set_level(AV_LOG_QUIET);
}

}  // namespace media
