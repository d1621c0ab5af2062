// A file system that fills up: a tmpfs of a few hundred kilobytes mounted for one test. Only
// root can mount; elsewhere `available()` is false and the test says it was skipped.
#pragma once

#include <string>

namespace duvo::test {

class SmallDisk {
 public:
  explicit SmallDisk(size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool available() const { return m_mounted; }
  // Why it is not available.
  const std::string& why() const { return m_why; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
  bool m_mounted = false;
  std::string m_why;
};

}  // namespace duvo::test
