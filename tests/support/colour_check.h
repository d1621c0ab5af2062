// Checking the colour of written movies: a canvas whose colours tell the matrices apart, and the
// colour tags ffprobe finds on a file's video stream.
#pragma once

#include <ostream>
#include <string>

#include "support/ffmpeg_peer.h"

namespace duvo::test {

// Saturated colour bars (white, yellow, cyan, green, magenta, red, blue, black) over the top
// half, a gradient through the hues over the bottom half. Decoded with the wrong matrix (BT.601
// for BT.709 or the other way round) it loses some 16 dB.
DibImage colourBarsImage(int width, int height);

// The first video stream's tags as ffprobe names them ("tv", "bt709", "unknown"...).
struct ColourTags {
  std::string range;
  std::string space;
  std::string primaries;
  std::string transfer;
  bool operator==(const ColourTags& other) const {
    return range == other.range && space == other.space && primaries == other.primaries && transfer == other.transfer;
  }
};
void PrintTo(const ColourTags& tags, std::ostream* os);
// Empty strings when ffprobe fails.
ColourTags probeColourTags(const std::string& path);

}  // namespace duvo::test
