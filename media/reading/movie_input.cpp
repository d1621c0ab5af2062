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
  std::ifstream file(m_path, std::ios::binary);
  std::vector<uint8_t> bytes(most);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

}  // namespace media
