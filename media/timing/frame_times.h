// When each frame of a movie is shown, as the ffmpeg program hands the frames to its filters:
// what --conform needs to bring a source to the output's frame rate. Internal.
//
// The times are read in a pass of their own over the stored packets, so that a reader's
// position stays where it is; nothing is decoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/ffmpeg_ptr.h"
#include "media/status.h"

namespace media {

struct FrameTimes {
  AVRational timeBase{1, 1};
  // Frame k's time, k numbered as the reader numbers the frames from its start (presentation
  // order), counted from the start of the file.
  std::vector<int64_t> times;
  // When the last frame ends: where the ffmpeg program puts the end of the stream.
  int64_t end = 0;
};

// The times of the first `frames` frames of the first video stream of the file at path. An AVI
// file's frames are its samples, one every time-base unit from its start; any other file's are
// the presentation times of its packets (those an edit list leaves out excepted), sorted.
// Status::Ok, or why the file cannot be read.
Status readFrameTimes(const std::string& path, long frames, FrameTimes& times);

}  // namespace media
