// The sound of a movie file from the time one of its frames shows, for a movie output that
// carries it along. Plain C++.
#pragma once

#include <memory>
#include <string>

#include "media/reading/movie_input.h"
#include "media/timing/frame_rate.h"

namespace media {

class SoundReader;
class MovieOutput;
class MovieSource;

// The sound of a movie file (its main audio stream) from the time a frame of its video shows,
// for an output that carries it along (MovieOutput::create).
class MovieSound {
 public:
  // The sound of the source's file heard from the presentation time of its frame `frame`.
  // nullptr with `reason` saying why in a few words ("has no sound"). The source's frame times
  // are read once, for its frames and its sound alike.
  static std::unique_ptr<MovieSound> open(MovieSource& source, long frame, std::string& reason);
  // The same for frame `frame` of the video brought to `rate` (MovieSource::framesAtRate): the
  // time that frame stands for, `frame` ticks of the rate after the first.
  static std::unique_ptr<MovieSound> openConformed(MovieSource& source, long frame, FrameRate rate,
                                                   std::string& reason);
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

 private:
  friend class MovieOutput;
  MovieSound(std::unique_ptr<SoundReader> reader, double startSeconds);
  // From startSeconds on the file's clock; `timed`: that time could be found.
  static std::unique_ptr<MovieSound> openFrom(const MovieInput& input, bool timed, double startSeconds,
                                              std::string& reason);
  std::unique_ptr<SoundReader> m_reader;
  double m_startSeconds = 0;
};

}  // namespace media
