// A movie's first seconds of sound as its loudness, 200 times a second: what the search for two
// versions' offset compares where the pictures alone cannot tell (a still picture, a talk).
// Internal.
#pragma once

#include <atomic>
#include <vector>

#include "media/reading/movie_input.h"
#include "media/status.h"

namespace media {

constexpr int kEnvelopeRate = 200;  // loudness values per second

struct SoundEnvelope {
  // The mean square of every channel's samples for each 1/200 s, from firstSeconds on the file's
  // clock (the one its pictures keep).
  std::vector<double> energy;
  double firstSeconds = 0;
};

// The loudness of the first `seconds` of sound from `fromSeconds` (the file's clock) on.
// Status::NoData: no sound; Status::UserAbort once `stop` is set; what SoundReader::open says.
Status readSoundEnvelope(const MovieInput& source, double fromSeconds, double seconds, const std::atomic<bool>& stop,
                         SoundEnvelope& envelope);

}  // namespace media
