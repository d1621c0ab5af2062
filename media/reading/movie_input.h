// Where a movie is read from: a file by its path, or a whole movie file's bytes in memory.
// Internal.
//
// Every pass over a movie (its frames, a second pass for their count or times, its sound) opens
// it again from the same place, so a reader carries this rather than a path. Bytes in memory are
// the caller's: they stay alive and unchanged while anything opened from them is in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace media {

class MovieInput {
 public:
  MovieInput() = default;
  // A file: what most callers have, so a path converts by itself.
  MovieInput(std::string path) : m_path(std::move(path)) {}
  static MovieInput inMemory(std::span<const uint8_t> bytes);

  bool isInMemory() const { return m_inMemory; }
  // The file's path; empty for bytes in memory.
  const std::string& path() const { return m_path; }
  std::span<const uint8_t> bytes() const { return m_bytes; }
  // Up to `most` bytes from the start of the movie: fewer when it is shorter or cannot be read.
  std::vector<uint8_t> head(size_t most) const;

 private:
  std::string m_path;
  std::span<const uint8_t> m_bytes;
  bool m_inMemory = false;
};

}  // namespace media
