#include "media/reading/avi_header.h"

#include <cstring>
#include <vector>

namespace media {

namespace {

// The header list sits at the start of the file; this is far more than it ever takes.
constexpr size_t kHeaderBytes = 1 << 20;

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
bool is(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Walks the chunks in [begin, end); on each stream header of a video stream, counts down.
std::optional<uint32_t> findStart(const uint8_t* begin, const uint8_t* end, int& videoNumber) {
  const uint8_t* at = begin;
  while (end - at >= 8) {
    const uint32_t size = le32(at + 4);
    const uint8_t* data = at + 8;
    if (size > static_cast<size_t>(end - data)) return std::nullopt;
    if (is(at, "LIST") && size >= 4 && (is(data, "hdrl") || is(data, "strl"))) {
      if (auto start = findStart(data + 4, data + size, videoNumber)) return start;
    } else if (is(at, "strh") && size >= 32 && is(data, "vids") && videoNumber-- == 0) {
      return le32(data + 28);
    }
    at = data + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint32_t> videoStreamStart(const MovieInput& source, int videoNumber) {
  const std::vector<uint8_t> bytes = source.head(kHeaderBytes);
  if (bytes.size() < 12 || !is(bytes.data(), "RIFF") || !is(bytes.data() + 8, "AVI ")) return std::nullopt;
  return findStart(bytes.data() + 12, bytes.data() + bytes.size(), videoNumber);
}

}  // namespace media
