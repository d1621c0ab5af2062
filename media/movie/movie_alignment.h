// Where two versions of the same footage show the same moment: how far SECOND's first picture
// is into FIRST, found from how their pictures move and, where both have sound, from their
// sound, whatever their codec, size, rate, grade or HDR, or a letterbox. Plain C++.
#pragma once

#include <atomic>
#include <string>

#include "media/movie/movie_source.h"

namespace media {

// What an offset was found by.
enum class OffsetBasis { Pictures, PicturesAndSound, Sound };

struct MovieOffset {
  // The offset stands out from every other one searched; else it is only the best of them.
  bool clear = false;
  // SECOND's first picture shows what FIRST shows this long after its first picture; below 0,
  // FIRST's first picture is that far into SECOND.
  double seconds = 0;
  double match = 0;     // how well the versions agree there: 1 the same, 0 unrelated
  double runnerUp = 0;  // how well at the best offset away from it
  OffsetBasis basis = OffsetBasis::Pictures;
  // Where the search fails: 0 for the first source, 1 for the second, whose pictures or sound
  // could not be read; -1 for neither.
  int unreadable = -1;
};

// Searches offsets up to `windowSeconds` either way, comparing the first `windowSeconds` plus
// ten seconds of each (at least half the shorter one's length in common). The pictures are
// decoded for a glance, both sources at once. False with `reason` saying why in a few words
// (a source that cannot be read, named by offset.unreadable; `stop` set; nothing to compare).
bool findMovieOffset(MovieSource& first, MovieSource& second, double windowSeconds, const std::atomic<bool>& stop,
                     MovieOffset& offset, std::string& reason);

}  // namespace media
