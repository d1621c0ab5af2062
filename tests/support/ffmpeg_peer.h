// The ffmpeg and ffprobe programs as an independent peer: they make fixture videos and check
// what the service reads and writes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "win/types.h"

namespace duvo::test {

// An image as a 24-bit bottom-up DIB holds it: rows padded to 4 bytes, bottom row first.
struct DibImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;

  size_t rowBytes() const { return static_cast<size_t>(DibRowBytes(width, 24)); }
  // Pixel (x, y) counted from the top-left: blue, green, red.
  const uint8_t* pixel(int x, int y) const { return &bytes[(height - 1 - y) * rowBytes() + x * 3]; }
  uint8_t* pixel(int x, int y) { return &bytes[(height - 1 - y) * rowBytes() + x * 3]; }
};

DibImage makeDibImage(int width, int height);

// Runs ffmpeg (quiet, overwriting) with the given arguments; true on success. Failures are
// printed to standard error with ffmpeg's own message.
bool runFfmpeg(const std::vector<std::string>& args);

// A test video made by ffmpeg: `frames` frames of a moving test picture of width x height at 30
// frames per second, encoded with `encodeArgs` (e.g. {"-c:v", "mjpeg"}) into the AVI at path.
bool makeTestVideo(const std::string& path, int width, int height, int frames,
                   const std::vector<std::string>& encodeArgs);

// Many test videos of one encoding in one run of ffmpeg: crops of the same moving picture, each
// of paths[i] with sizes[i] (width, height).
bool makeTestVideos(const std::vector<std::string>& paths, const std::vector<std::pair<int, int>>& sizes, int frames,
                    const std::vector<std::string>& encodeArgs);

// Every frame of the first video stream of path as ffmpeg decodes it to BGR24 (turned upright by
// the stream's display rotation), in the order it hands them out (no frame dropped or repeated
// by ffmpeg itself). Empty on failure.
// With `filter`, the pictures as stored (not turned) through that filter instead, at the size
// they are shown.
std::vector<DibImage> decodeWithFfmpeg(const std::string& path, const std::string& filter = {});
// Every frame of the first video stream of path, turned upright as ffmpeg turns it, through
// `filter`, which makes width x height pictures of them. Empty on failure.
std::vector<DibImage> decodeFilteredWithFfmpeg(const std::string& path, const std::string& filter, int width,
                                               int height);
// The same for many files of known sizes in one run of ffmpeg; one list of frames per path.
std::vector<std::vector<DibImage>> decodeAllWithFfmpeg(const std::vector<std::string>& paths,
                                                       const std::vector<std::pair<int, int>>& sizes);

// What ffprobe says about a file's streams.
struct ProbedStream {
  std::string codecType;  // "video", "audio"
  std::string codecName;  // "mjpeg", "rawvideo"...
  std::string codecTag;   // "MJPG", "[0][0][0][0]"
  std::string frameRate;  // r_frame_rate, "30/1"
  std::string title;      // the stream name
  int width = 0;
  int height = 0;
  long frames = -1;          // nb_frames as stored, -1 when not given
  int rotation = 0;          // the display matrix's rotation in degrees, as ffprobe gives it
  std::string sampleAspect;  // "4:3"; "N/A" when the file states none
  std::string fieldOrder;    // "progressive", "tt", "bb"...; "unknown" when the file says nothing
  std::string colourTransfer, colourPrimaries, colourSpace;  // "bt709", "arib-std-b67"...
};
std::vector<ProbedStream> probeStreams(const std::string& path);

// The stored packets of the first video stream, in order, as ffprobe sees them. Empty on failure.
struct StoredPacket {
  bool key = false;
  long size = 0;
};
std::vector<StoredPacket> storedPackets(const std::string& path);
std::vector<bool> keyFrameFlags(const std::string& path);
long storedBytes(const std::string& path);  // the packets' sizes added up

// The biCompression / biHeight / biBitCount of the first video stream's stored format, read
// from the file's bytes (the strf chunk). false when there is none.
struct StoredFormat {
  uint32_t compression = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;
  uint32_t handler = 0;  // the stream header's fccHandler
};
bool readStoredFormat(const std::string& path, StoredFormat& format);

}  // namespace duvo::test
