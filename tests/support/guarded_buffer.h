// A buffer whose last byte is followed by an inaccessible page: a read or write past its end
// faults at once, also inside libraries that no sanitizer instruments (FFmpeg, Qt).
#pragma once

#include <cstddef>
#include <cstdint>

namespace duvo::test {

class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t size, uint8_t fill = 0xCD);
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  uint8_t* data() { return m_data; }
  size_t size() const { return m_size; }

 private:
  void* m_mapping = nullptr;
  size_t m_mappingSize = 0;
  uint8_t* m_data = nullptr;
  size_t m_size = 0;
};

}  // namespace duvo::test
