/*
 * Keeps one program-wide counter, starting at zero, which callers change through the returned
 * reference.
 */
#include "vfw/avi_library.h"

namespace platform::vfw {

long& aviLibraryUsers() {
  static long users = 0;
  return users;
}

}  // namespace platform::vfw
