#include "vfw/avi_library.h"

#include "vfw/avifile.h"

namespace platform::vfw {

long& aviLibraryUsers() {
  static long users = 0;
  return users;
}

}  // namespace platform::vfw

// FFmpeg needs no global set-up; the count is kept so that every holder gives back what it took.
void AVIFileInit() { ++platform::vfw::aviLibraryUsers(); }

// An unmatched exit is ignored rather than driving the count below zero.
void AVIFileExit() {
  long& users = platform::vfw::aviLibraryUsers();
  if (users > 0) --users;
}
