// The sound of a movie file from the time one of its frames shows, for a movie output that
// carries it along. Plain C++.
#pragma once

#include <memory>
#include <string>

#include "media/timing/frame_rate.h"

namespace media {

class SoundReader;
class MovieOutput;

// The sound of a movie file (its main audio stream) from the time a frame of its video shows,
// for an output that carries it along (MovieOutput::create).
class MovieSound {
 public:
  // The sound heard from the presentation time of video frame `frame`, numbered as MovieSource
  // numbers it. nullptr with `reason` saying why in a few words ("has no sound").
  static std::unique_ptr<MovieSound> open(const std::string& path, long frame, std::string& reason);
  // The same for frame `frame` of the video brought to `rate` (MovieSource::framesAtRate): the
  // time that frame stands for, `frame` ticks of the rate after the first.
  static std::unique_ptr<MovieSound> openConformed(const std::string& path, long frame, FrameRate rate,
                                                   std::string& reason);
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

 private:
  friend class MovieOutput;
  MovieSound(std::unique_ptr<SoundReader> reader, double startSeconds);
  // From startSeconds on the file's clock; `timed`: that time could be found.
  static std::unique_ptr<MovieSound> openFrom(const std::string& path, bool timed, double startSeconds,
                                              std::string& reason);
  std::unique_ptr<SoundReader> m_reader;
  double m_startSeconds = 0;
};

}  // namespace media
