/*
 * Maps whole pages for the data plus one page without access, and places the data so that it ends
 * exactly where that page begins.
 */
#include "support/guarded_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace duvo::test {

GuardedBuffer::GuardedBuffer(size_t size, uint8_t fill) : m_size(size) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t dataPages = (size + page - 1) / page;
  m_mappingSize = (dataPages + 1) * page;
  m_mapping = mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m_mapping == MAP_FAILED) throw std::runtime_error("mmap failed");
  uint8_t* guard = static_cast<uint8_t*>(m_mapping) + dataPages * page;
  if (mprotect(guard, page, PROT_NONE) != 0) throw std::runtime_error("mprotect failed");
  // With 4096-byte pages, 5000 bytes take two data pages and start at 8192 - 5000 = 3192, so
  // data() is generally not aligned.
  m_data = guard - size;
  std::memset(m_data, fill, size);
}

GuardedBuffer::~GuardedBuffer() { munmap(m_mapping, m_mappingSize); }

}  // namespace duvo::test
