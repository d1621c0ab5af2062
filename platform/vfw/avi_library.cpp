#include "vfw/avi_library.h"

#include "vfw/avifile.h"

extern "C" {
#include <libavutil/log.h>
}

namespace platform::vfw {

long& aviLibraryUsers() {
  static long users = 0;
  return users;
}

void quietFfmpegLogs() {
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_ERROR);
    return true;
  }();
  (void)quiet;
}

}  // namespace platform::vfw

// FFmpeg needs no global set-up; the count is kept so that every holder gives back what it took.
void AVIFileInit() { ++platform::vfw::aviLibraryUsers(); }

// An unmatched exit is ignored rather than driving the count below zero.
void AVIFileExit() {
  long& users = platform::vfw::aviLibraryUsers();
  if (users > 0) --users;
}
