// A movie's first pictures as small grey pictures, each with its time: what the search for two
// versions' offset compares (offset_search.h). Decoded for a glance (no loop filter, at a
// reduced size where the decoder can), upright as shown, the brightness of each square of the
// picture averaged. Internal.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "media/reading/movie_input.h"
#include "media/status.h"

namespace media {

// Every grey picture is this many squares across and down, whatever the movie's shape.
constexpr int kGreySide = 64;

struct GreyPictures {
  std::vector<uint16_t> values;  // kGreySide x kGreySide per picture, row by row, 0 to 65535
  std::vector<double> seconds;   // each picture's time, from the first picture's
  double firstSeconds = 0;       // the first picture's time on the file's clock
  double rate = 0;               // pictures per second, as the stream says (0: it does not)

  size_t count() const { return seconds.size(); }
  const uint16_t* picture(size_t i) const { return values.data() + i * kGreySide * kGreySide; }
};

// The pictures shown in the first `seconds` of the movie's video, decoded on `threads` threads.
// Status::FileOpen, NoData, NoCompressor, BadFormat as StreamDecoder::open says;
// Status::UserAbort once `stop` is set.
Status readGreyPictures(const MovieInput& source, double seconds, int threads, const std::atomic<bool>& stop,
                        GreyPictures& pictures);

}  // namespace media
