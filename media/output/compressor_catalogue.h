// The compressors on offer: each four-character code with its name, the libavcodec encoder
// behind it, how that encoder takes quality, key frames and data rate, and what it suits.
// Internal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace media {

// How an encoder is told the quality that the user chose.
enum class QualityControl {
  None,          // lossless or fixed quality
  QScale,        // quantiser on every frame (mpeg4, mjpeg)
  FrameQuality,  // lambda on every frame (cinepak)
  Crf,           // x264's constant rate factor
};

// How an encoder is told the key-frame rate.
enum class KeyFrameControl { None, GopSize, KeyIntMin };

struct CompressorInfo {
  uint32_t fourcc;            // as stored in the file; 0 ("DIB ") stores frames as they are
  uint32_t handler;           // the code the caller chooses by
  const char* name;           // shown in the chooser, with the code after it
  const char* encoder;        // libavcodec encoder name; nullptr for "DIB "
  AVPixelFormat pixelFormat;  // what the encoder is fed, converted from 24-bit BGR
  QualityControl quality;
  KeyFrameControl keyFrames;
  bool rateControl;      // honours a data rate
  bool sizeMultipleOf4;  // width and height must be multiples of 4
  // What the command-line render tells of it: what it suits, in a few words, and the frame size
  // in pixels from which it encodes slowly (0: none), with how slow ("very slow (seconds a frame)").
  const char* suits = "";
  long slowFromPixels = 0;
  const char* slowness = "";

  bool uncompressed() const { return encoder == nullptr; }
  std::string label() const;  // "Motion JPEG (MJPG)"
};

// A four-character code as a file stores it, first character in the lowest byte.
constexpr uint32_t fourcc(const char (&c)[5]) {
  return uint32_t{uint8_t(c[0])} | uint32_t{uint8_t(c[1])} << 8 | uint32_t{uint8_t(c[2])} << 16 |
         uint32_t{uint8_t(c[3])} << 24;
}

constexpr uint32_t kFourccDib = fourcc("DIB ");

// Every compressor the running libavcodec offers, in the order shown.
const std::vector<CompressorInfo>& compressorCatalogue();
// The entry for a handler code (case-insensitive), or nullptr.
const CompressorInfo* findCompressor(uint32_t handler);
// True when the compressor takes a width x height 24-bit image (tried once per size).
bool compressorAccepts(const CompressorInfo& info, int width, int height);

std::string fourccText(uint32_t fourcc);

}  // namespace media
