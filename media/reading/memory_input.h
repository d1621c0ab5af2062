// A movie's bytes in memory read as a file: an AVIOContext over a view of them, with a reading
// position of its own, that a demuxer opens as it opens a file. Internal.
//
// The bytes are the caller's and outlive it; it outlives the AVFormatContext that reads through
// it (a demuxer opened on custom I/O leaves it to its owner).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "media/ffmpeg_ptr.h"

namespace media {

class MemoryInput {
 public:
  // nullptr when the context cannot be allocated.
  static std::unique_ptr<MemoryInput> open(std::span<const uint8_t> bytes);
  ~MemoryInput();
  MemoryInput(const MemoryInput&) = delete;
  MemoryInput& operator=(const MemoryInput&) = delete;

  // For AVFormatContext::pb.
  AVIOContext* context() const { return m_context; }

 private:
  explicit MemoryInput(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  static int read(void* opaque, uint8_t* buffer, int size);
  static int64_t seek(void* opaque, int64_t offset, int whence);

  std::span<const uint8_t> m_bytes;
  int64_t m_position = 0;
  AVIOContext* m_context = nullptr;  // with its buffer, freed by the destructor
};

}  // namespace media
