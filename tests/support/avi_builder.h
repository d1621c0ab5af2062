// Builds AVI files byte by byte, for layouts no encoder of ffmpeg makes: RLE8 frames, a first
// frame number other than 0, empty (dropped) frames, no index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duvo::test {

struct AviChunk {
  std::vector<uint8_t> data;  // empty: a dropped frame, stored as an empty chunk
  bool key = true;
};

struct AviLayout {
  uint32_t handler = 0;         // the stream header's fccHandler
  std::vector<uint8_t> format;  // the stream format: a BITMAPINFOHEADER and its colour table
  int width = 0;
  int height = 0;
  uint32_t start = 0;  // the stream header's first frame number
  std::vector<AviChunk> frames;
  bool index = true;  // write idx1
  // As the first release of Windows Vista wrote them: a zero-size JUNK chunk, then a movi list
  // of garbage, then a second movi list with the frames (which idx1 points into).
  bool vistaLayout = false;
};

bool writeAvi(const std::string& path, const AviLayout& layout);

// A 40-byte BITMAPINFOHEADER followed by `palette` (blue, green, red, 0 per entry).
std::vector<uint8_t> bitmapFormat(int width, int height, int bitCount, uint32_t compression, uint32_t imageSize,
                                  const std::vector<uint8_t>& palette = {});

// RLE8 of an 8-bit image given top row first, one index per pixel (runs of equal pixels).
std::vector<uint8_t> encodeRle8(const std::vector<uint8_t>& topDownIndices, int width, int height);

}  // namespace duvo::test
