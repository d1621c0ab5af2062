#include "media/reading/memory_input.h"

#include <algorithm>
#include <cstring>

namespace media {

namespace {

// What a file read goes through as well (libavformat's default buffer).
constexpr int kBufferBytes = 32768;

}  // namespace

std::unique_ptr<MemoryInput> MemoryInput::open(std::span<const uint8_t> bytes) {
  std::unique_ptr<MemoryInput> input(new MemoryInput(bytes));
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  if (!buffer) return nullptr;
  input->m_context =
      avio_alloc_context(buffer, kBufferBytes, 0, input.get(), &MemoryInput::read, nullptr, &MemoryInput::seek);
  if (!input->m_context) {
    av_free(buffer);
    return nullptr;
  }
  return input;
}

MemoryInput::~MemoryInput() {
  // The buffer may have been replaced by the context since: the one it holds now is freed.
  if (m_context) av_freep(&m_context->buffer);
  avio_context_free(&m_context);
}

int MemoryInput::read(void* opaque, uint8_t* buffer, int size) {
  auto* input = static_cast<MemoryInput*>(opaque);
  const auto total = static_cast<int64_t>(input->m_bytes.size());
  if (input->m_position >= total || size <= 0) return AVERROR_EOF;
  const int taken = static_cast<int>(std::min<int64_t>(total - input->m_position, size));
  std::memcpy(buffer, input->m_bytes.data() + input->m_position, static_cast<size_t>(taken));
  input->m_position += taken;
  return taken;
}

int64_t MemoryInput::seek(void* opaque, int64_t offset, int whence) {
  auto* input = static_cast<MemoryInput*>(opaque);
  const auto size = static_cast<int64_t>(input->m_bytes.size());
  int64_t from = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return size;
    case SEEK_SET: from = 0; break;
    case SEEK_CUR: from = input->m_position; break;
    case SEEK_END: from = size; break;
    default: return AVERROR(EINVAL);
  }
  // As a file allows: anywhere from its start on; reading past its end finds the end.
  int64_t position = 0;
  if (__builtin_add_overflow(from, offset, &position) || position < 0) return AVERROR(EINVAL);
  input->m_position = position;
  return position;
}

}  // namespace media
