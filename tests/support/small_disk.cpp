/*
 * Makes a temporary directory and mounts a tmpfs capped at the given byte count on it. Each step
 * that fails records its reason and returns, so the destructor undoes only what was reached.
 */
#include "support/small_disk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace duvo::test {

SmallDisk::SmallDisk(size_t bytes) {
  char pattern[] = "/tmp/duvo-small-disk-XXXXXX";
  if (!mkdtemp(pattern)) {
    m_why = std::strerror(errno);
    return;
  }
  m_path = pattern;
  if (geteuid() != 0) {
    m_why = "mounting a small file system needs root";
    return;
  }
  const std::string options = "size=" + std::to_string(bytes);
  if (mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    m_why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return;
  }
  m_mounted = true;
}

SmallDisk::~SmallDisk() {
  // The unmount must precede the removal, since a mount point cannot be deleted; MNT_DETACH
  // succeeds even while files are open.
  if (m_mounted) umount2(m_path.c_str(), MNT_DETACH);
  if (!m_path.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
}

}  // namespace duvo::test
