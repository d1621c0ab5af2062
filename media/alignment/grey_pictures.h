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

// Every grey picture is this many squares across and down, whatever the movie's shape, each
// square's brightness from 0 to kGreyWhite (a byte: a minute of 60 fps takes 15 MB).
constexpr int kGreySide = 64;
constexpr int kGreyWhite = 255;

struct GreyPictures {
  std::vector<uint8_t> values;  // kGreySide x kGreySide per picture, row by row
  std::vector<double> seconds;  // each picture's time, from the first picture's
  double firstSeconds = 0;      // the first picture's time on the file's clock
  double rate = 0;              // pictures per second, as the stream says (0: it does not)

  size_t count() const { return seconds.size(); }
  const uint8_t* picture(size_t i) const { return values.data() + i * kGreySide * kGreySide; }
};

// The pictures shown in the first `seconds` of the movie's video, decoded on `threads` threads.
// Status::FileOpen, NoData, NoCompressor, BadFormat as StreamDecoder::open says;
// Status::UserAbort once `stop` is set.
Status readGreyPictures(const MovieInput& source, double seconds, int threads, const std::atomic<bool>& stop,
                        GreyPictures& pictures);

}  // namespace media
