// Writes a movie through the service the way the tool's recorder does: file, stream,
// compressing stream, 24-bit format, one key frame per image, releases.
#pragma once

#include <string>
#include <vector>

#include "support/ffmpeg_peer.h"
#include "vfw/vfw.h"

namespace duvo::test {

struct MovieOptions {
  DWORD handler = mmioFOURCC('D', 'I', 'B', ' ');
  LONG quality = ICQUALITY_DEFAULT;  // 0..10000
  LONG keyFrameEvery = 0;
  LONG dataRateKB = 0;
  bool topDown = false;  // hand the images over top-down (negative height)
};

// Every handle of an output being written.
struct MovieHandles {
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr;
  PAVISTREAM compressed = nullptr;
};

// Opens the output and its streams and sets the format; AVIERR_OK or the first error (what was
// opened stays in handles for the caller to release).
HRESULT openMovie(const std::string& path, int width, int height, const MovieOptions& options, MovieHandles& handles);
void releaseMovie(MovieHandles& handles);
// Appends one image as sample `sample`.
HRESULT appendImage(MovieHandles& handles, LONG sample, const DibImage& image, bool topDown = false);

// All of it: true when every call succeeded.
bool writeMovie(const std::string& path, const std::vector<DibImage>& images, const MovieOptions& options);

std::vector<DibImage> patternImages(int width, int height, int count);
std::vector<DibImage> smoothImages(int width, int height, int count);

}  // namespace duvo::test
