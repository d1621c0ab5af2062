// Root reads and writes every file whatever its permissions. While one of these lives, the
// calling thread (and the threads it starts) gives up that override, so a test run as root sees
// permissions as any user does. For anyone else it changes nothing.
#pragma once

#include <cstdint>
#include <string>

namespace duvo::test {

class FilePermissionsApply {
 public:
  FilePermissionsApply();
  ~FilePermissionsApply();
  FilePermissionsApply(const FilePermissionsApply&) = delete;
  FilePermissionsApply& operator=(const FilePermissionsApply&) = delete;

  // False when the override could not be given up; `why()` says why.
  bool applied() const { return m_applied; }
  const std::string& why() const { return m_why; }

 private:
  bool m_applied = false;
  bool m_restore = false;
  uint32_t m_effective[2] = {};
  std::string m_why;
};

}  // namespace duvo::test
