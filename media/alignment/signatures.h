// What two versions of the same footage share, whatever their codec, size, grade or HDR: how
// their pictures move and when their sound starts and stops, each on a grid of steps of a common
// rate from the movie's first picture. Internal.
#pragma once

#include <cstddef>
#include <vector>

#include "media/alignment/grey_pictures.h"
#include "media/alignment/sound_envelope.h"

namespace media {

// `dims` values for each step of the grid.
struct GridSignal {
  int dims = 0;
  std::vector<float> values;
  size_t steps() const { return dims > 0 ? values.size() / static_cast<size_t>(dims) : 0; }
};

// The motion of the pictures from each step of `rate` to the next: each picture's squares
// (black bars left out: a letterbox or pillarbox one version has and the other lacks), brightness
// measured against the picture's own mean and spread, so that a grade or a transfer changes
// little; the pictures taken between their times.
GridSignal pictureMotion(const GreyPictures& pictures, double rate);

// Where the sound grows louder or quieter from each step of `rate` to the next, as a ratio, so
// that a change of level changes nothing; `steps` steps from the envelope's start.
GridSignal soundChanges(const SoundEnvelope& envelope, double rate, size_t steps);

}  // namespace media
