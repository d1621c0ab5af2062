/*
 * Takes two capabilities out of the calling thread's effective set and puts them back on
 * destruction. The constructor saves the set before it clears the bits, and the destructor acts
 * only if that change went through. The permitted set stays as it was, which is what lets the bits
 * be raised again.
 */
#include "support/file_permissions_apply.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace duvo::test {

namespace {

// Version 3 spreads the capability bits over two 32-bit words, hence two structs; pid 0 means the
// calling thread.
bool readCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

constexpr void clear(__user_cap_data_struct (&data)[2], int capability) {
  data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
}

constexpr bool has(const __user_cap_data_struct (&data)[2], int capability) {
  return (data[CAP_TO_INDEX(capability)].effective & CAP_TO_MASK(capability)) != 0;
}

}  // namespace

FilePermissionsApply::FilePermissionsApply() {
  __user_cap_data_struct data[2] = {};
  if (!readCapabilities(data)) {
    m_why = std::string("capget: ") + std::strerror(errno);
    return;
  }
  if (!has(data, CAP_DAC_OVERRIDE) && !has(data, CAP_DAC_READ_SEARCH)) {
    m_applied = true;
    return;
  }
  m_effective[0] = data[0].effective;
  m_effective[1] = data[1].effective;
  clear(data, CAP_DAC_OVERRIDE);
  clear(data, CAP_DAC_READ_SEARCH);
  if (!writeCapabilities(data)) {
    m_why = std::string("capset: ") + std::strerror(errno);
    return;
  }
  m_applied = m_restore = true;
}

FilePermissionsApply::~FilePermissionsApply() {
  if (!m_restore) return;
  __user_cap_data_struct data[2] = {};
  // capset writes the permitted and inheritable sets too, so they are read afresh and only the
  // effective words are replaced.
  if (!readCapabilities(data)) return;
  data[0].effective = m_effective[0];
  data[1].effective = m_effective[1];
  writeCapabilities(data);
}

}  // namespace duvo::test
