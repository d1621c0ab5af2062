/*
 * Corrects one 32-bit count in place in an AVI file that continues past its first RIFF list. It
 * confirms a second RIFF list, walks the first one's chunks, takes the count's offset and the
 * video stream's digits from hdrl, then tallies that stream's idx1 entries. The header has to come
 * before the index, since the tally needs those digits. Only a count that differs is written.
 */
#include "media/output/avi_main_header.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace media {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

bool readAt(std::FILE* f, int64_t offset, void* data, size_t size) {
  return fseeko(f, offset, SEEK_SET) == 0 && std::fread(data, 1, size, f) == size;
}

// A chunk's id and size and where its data starts.
struct Chunk {
  char id[4];
  uint32_t size;
  int64_t data;
};

bool readChunk(std::FILE* f, int64_t offset, Chunk& chunk) {
  uint8_t head[8];
  if (!readAt(f, offset, head, sizeof head)) return false;
  std::memcpy(chunk.id, head, 4);
  chunk.size = le32(head + 4);
  chunk.data = offset + 8;
  return true;
}

bool is(const char* id, const char* name) { return std::memcmp(id, name, 4) == 0; }
// The size leaves out the 8-byte head and the pad byte that keeps chunks on even offsets: data at
// 20 with size 5 gives 26.
int64_t nextAfter(const Chunk& c) { return c.data + c.size + (c.size & 1); }

// Where avih's frame count lies, and the two digits of the first video stream's chunks, from the
// hdrl list.
bool readHeaderList(std::FILE* f, const Chunk& hdrl, int64_t& framesAt, char digits[2]) {
  framesAt = -1;
  int stream = 0;
  bool video = false;
  for (int64_t at = hdrl.data + 4; at + 8 <= hdrl.data + hdrl.size && !video;) {
    Chunk c;
    if (!readChunk(f, at, c)) return false;
    // The frame count is avih's fifth 32-bit field, at bytes 16 to 19, hence at least 20 bytes.
    if (is(c.id, "avih") && c.size >= 20) framesAt = c.data + 16;
    if (is(c.id, "LIST")) {
      char type[4];
      Chunk strh;
      if (!readAt(f, c.data, type, 4)) return false;
      if (is(type, "strl") && readChunk(f, c.data + 4, strh) && is(strh.id, "strh")) {
        char kind[4];
        if (!readAt(f, strh.data, kind, 4)) return false;
        video = is(kind, "vids");
        // Streams are numbered by their order here, so each one before the video raises the
        // number: video after one audio stream gets the digits "01".
        if (!video) ++stream;
      }
    }
    at = nextAfter(c);
  }
  if (!video || framesAt < 0 || stream > 99) return false;
  digits[0] = static_cast<char>('0' + stream / 10);
  digits[1] = static_cast<char>('0' + stream % 10);
  return true;
}

}  // namespace

Status settleMainHeaderFrames(const std::string& path) {
  File file(std::fopen(path.c_str(), "r+b"));
  if (!file) return Status::FileWrite;
  std::FILE* f = file.get();
  Chunk riff;
  char form[4];
  if (!readChunk(f, 0, riff) || !is(riff.id, "RIFF") || !readAt(f, 8, form, 4) || !is(form, "AVI "))
    return Status::FileWrite;
  // One RIFF list: its header counts its frames.
  Chunk next;
  // A failed read here is the normal end of a file with a single list, so it counts as success.
  if (!readChunk(f, nextAfter(riff), next) || !is(next.id, "RIFF")) return Status::Ok;

  int64_t framesAt = -1;
  char digits[2] = {0, 0};
  uint32_t frames = 0;
  bool counted = false;
  // Starts at 12, past the 8-byte head and the 4-byte form type.
  for (int64_t at = 12; at + 8 <= nextAfter(riff);) {
    Chunk c;
    if (!readChunk(f, at, c)) return Status::FileWrite;
    char type[4] = {0, 0, 0, 0};
    if (is(c.id, "LIST") && !readAt(f, c.data, type, 4)) return Status::FileWrite;
    if (is(c.id, "LIST") && is(type, "hdrl") && !readHeaderList(f, c, framesAt, digits)) return Status::Ok;
    if (is(c.id, "idx1") && framesAt >= 0) {
      std::vector<uint8_t> index(c.size);
      if (!readAt(f, c.data, index.data(), index.size())) return Status::FileWrite;
      // Every entry of the video stream is a frame, an empty one (a frame dropped) included.
      for (size_t e = 0; e + 16 <= index.size(); e += 16)
        if (index[e] == digits[0] && index[e + 1] == digits[1] && (index[e + 2] == 'd')) ++frames;
      counted = true;
    }
    at = nextAfter(c);
  }
  if (!counted) return Status::Ok;
  uint8_t stated[4];
  if (!readAt(f, framesAt, stated, 4)) return Status::FileWrite;
  if (le32(stated) == frames) return Status::Ok;
  const uint8_t value[4] = {static_cast<uint8_t>(frames), static_cast<uint8_t>(frames >> 8),
                            static_cast<uint8_t>(frames >> 16), static_cast<uint8_t>(frames >> 24)};
  // The seek also serves the switch from reading to writing, which C requires on an update stream.
  if (fseeko(f, framesAt, SEEK_SET) != 0 || std::fwrite(value, 1, 4, f) != 4) return Status::FileWrite;
  // Released so that the close is checked: buffered bytes may reach the file only then, and
  // FileCloser drops the result.
  return std::fclose(file.release()) == 0 ? Status::Ok : Status::FileWrite;
}

}  // namespace media
