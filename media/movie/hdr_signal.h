// An HDR signal as an output keeps it: its transfer, and the mastering display and light levels
// that its source states, in the units HEVC's SEI and the containers store. Plain C++.
#pragma once

#include <optional>

namespace media {

enum class HdrTransfer { None, Pq, Hlg };

struct MasteringDisplay {
  int primaries[3][2] = {};  // red, green, blue: x and y in 1/50000
  int whitePoint[2] = {};    // x and y in 1/50000
  long minLuminance = 0;     // in 1/10000 cd/m²
  long maxLuminance = 0;
};

struct ContentLight {
  unsigned maxCll = 0;   // the brightest pixel, cd/m²
  unsigned maxFall = 0;  // the brightest frame's average, cd/m²
};

struct HdrSignal {
  HdrTransfer transfer = HdrTransfer::None;
  std::optional<MasteringDisplay> display;
  std::optional<ContentLight> light;
  bool hdr() const { return transfer != HdrTransfer::None; }
};

}  // namespace media
