// Which frame of a source each frame of the alternation shows: the source's own frame f, or,
// with --conform, frame f of the source brought to the output's frame rate by its frame times
// (media::MovieSource::framesAtRate). The alternation numbers and counts the frames as
// it numbers a source's own.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "media/movie/movie.h"

namespace duvo::render {

class SourceFrames {
 public:
  // No frame: reading it fails, and the picture before stays.
  static constexpr long kNone = LONG_MIN;

  SourceFrames() = default;
  // The source frame by frame.
  explicit SourceFrames(const media::MovieSource& source)
      : m_start(source.start()), m_end(source.start() + source.length()) {}
  // The source at `rate`; false with `error` saying why in a few words.
  bool conform(media::MovieSource& source, media::FrameRate rate, std::string& error);

  // The frames numbered start() to end() - 1.
  long start() const { return m_start; }
  long end() const { return m_end; }
  // The source's own number of frame f; kNone outside start() .. end() - 1 when conformed.
  long sourceFrame(long f) const;

  // Makes frame `frame` (as numbered until now; it may lie before start() for a delay) frame 0:
  // the frames are then numbered 0 to end() - 1 from it, and those before the first frame
  // show the first frame.
  void startAt(long frame);
  // The frame, as numbered before startAt(), that frame f is: what the source's sound is cut
  // by (before the first frame for a delay).
  long unshifted(long f) const { return f + m_shift; }

 private:
  long m_start = 0;
  long m_end = 0;
  long m_shift = 0;     // frame f is frame f + m_shift as first numbered
  long m_first = 0;     // the first frame as first numbered
  long m_firstEnd = 0;  // the end as first numbered
  bool m_started = false;
  bool m_conformed = false;
  std::vector<long> m_frames;  // conformed: the source's frame for each frame from 0
};

}  // namespace duvo::render
