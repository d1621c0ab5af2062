// When each frame of a movie is shown: on the clock the ffmpeg program hands the frames to its
// filters by, which --conform needs to bring a source to the output's frame rate, and on the
// clock the file's other streams keep, which its sound is cut by. Internal.
//
// The times are read in a pass of their own over the stored packets (packet_frames.h), so that
// a reader's position stays where it is; nothing is decoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/reading/movie_input.h"
#include "media/status.h"

namespace media {

struct FrameTimes {
  AVRational timeBase{1, 1};
  // The number the reader gives the frame of times[0]: an AVI stream's start, else 0.
  long first = 0;
  // The frames' times in the reader's order (presentation order), counted from the start of the
  // file as the ffmpeg program counts them.
  std::vector<int64_t> times;
  // When the last frame ends: where the ffmpeg program puts the end of the stream.
  int64_t end = 0;
  // Where the file starts on the stream's own clock, the one its sound keeps.
  int64_t fileStart = 0;
  // How long a frame past the last lasts, in seconds: a frame at the stream's rate.
  AVRational frameDuration{1, 30};
};

// The times of the first `frames` frames of the first video stream of the movie. An AVI
// file's frames are its samples, one every time-base unit from the stream's start; any other
// file's are the presentation times of the packets that are frames, sorted. Status::Ok, or why
// the file cannot be read (Status::NoData: no frames).
Status readFrameTimes(const MovieInput& source, long frames, FrameTimes& times);

// In seconds on the stream's own clock, when frame `frame` (numbered as the reader numbers it) is
// shown; a frame outside those read is counted on at the stream's rate. times holds a frame.
double presentedSeconds(const FrameTimes& times, long frame);

// The same for frame `frame` of the stream brought to `rate` (conformed_frames.h): the first
// frame's time rounded to the nearest tick of the rate (the fps filter's ticks, counted from the
// file's start), and `frame` ticks on.
double conformedSeconds(const FrameTimes& times, long frame, AVRational rate);

}  // namespace media
