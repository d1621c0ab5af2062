#include "media/reading/movie_input.h"

#include <algorithm>
#include <fstream>

namespace media {

MovieInput MovieInput::inMemory(std::span<const uint8_t> bytes) {
  MovieInput input;
  input.m_bytes = bytes;
  input.m_inMemory = true;
  return input;
}

std::vector<uint8_t> MovieInput::head(size_t most) const {
  if (m_inMemory) return std::vector<uint8_t>(m_bytes.begin(), m_bytes.begin() + std::min(most, m_bytes.size()));
  std::ifstream file(m_path, std::ios::binary | std::ios::ate);
  // No more room than the file has: a caller may ask for far more than a small file holds.
  const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
  std::vector<uint8_t> bytes(std::min(most, static_cast<size_t>(std::max<std::streamoff>(size, 0))));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return bytes;
}

}  // namespace media
